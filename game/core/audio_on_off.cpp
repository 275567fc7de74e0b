#include "game/core/audio_on_off.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "game/core/constants.h"
#include "game/core/pref_keys.h"

namespace ember {

void AudioOnOff::onStart() {
    AudioSource* own = object().get<AudioSource>();
    if (!own) return;
    if (Constants::isSoundOn(prefs())) own->play();
    // Only this source: the music and every other sound keep their volume.
    if (prefs().getInt(PrefKeys::sound, 0) == 1) own->setMute(true);
}

}  // namespace ember
