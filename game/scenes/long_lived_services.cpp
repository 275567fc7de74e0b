#include "game/scenes/long_lived_services.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/core/sound_controller.h"
#include "game/services/ads_manager.h"

namespace ember {

void buildLongLivedServices(World& world) {
    SceneObject& ads = world.create("AdsManager");
    // The mission screen asks the object tagged "Admob" for its banner.
    ads.setTag("Admob");
    ads.add<AdsManager>();

    SceneObject& sound = world.create("SoundController");
    // Source 0 carries the music, which loops, and the clicks over it;
    // source 1 the result jingles.
    auto& music = sound.add<AudioSource>(AudioSourceDef{.loop = true});
    auto& jingles = sound.add<AudioSource>(AudioSourceDef{});
    auto& controller = sound.add<SoundController>();
    controller.audio = {Ref<AudioSource>(&music), Ref<AudioSource>(&jingles)};
}

}  // namespace ember
