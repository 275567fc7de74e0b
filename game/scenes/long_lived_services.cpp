#include "game/scenes/long_lived_services.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/core/constants.h"
#include "game/core/sound_controller.h"
#include "game/services/ads_manager.h"
#include "game/sound/game_sounds.h"

namespace ember {

void buildLongLivedServices(World& world) {
    SceneObject& ads = world.create("AdsManager");
    // The mission screen asks the object tagged "Admob" for its banner.
    ads.setTag("Admob");
    ads.add<AdsManager>();

    SceneObject& sound = world.create("SoundController");
    // The music starts before the first frame when it is on: it is made on
    // another thread while the rest of the scene is built (from here, as
    // opening the audio device for the sources below takes a while). A copy
    // of the controller in a later scene finds it made.
    const auto music = GameSounds::menuMusic();
    if (Constants::isMusicOn(world.prefs())) music->prepare();
    // Source 0 carries the music, which loops, and the clicks over it;
    // source 1 the result jingles.
    auto& musicSource = sound.add<AudioSource>(AudioSourceDef{.loop = true});
    auto& jingles = sound.add<AudioSource>(AudioSourceDef{});
    auto& controller = sound.add<SoundController>();
    controller.audio = {Ref<AudioSource>(&musicSource), Ref<AudioSource>(&jingles)};
    controller.mainMenuBg = music;
}

}  // namespace ember
