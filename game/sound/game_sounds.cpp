#include "game/sound/game_sounds.h"

#include "game/sound/sound_recipes.h"

namespace ember {
namespace {

using Recipe = synth::Samples (*)(int);

// Nothing is synthesised here: a clip makes its samples when a device first
// takes them, or when its length is asked for and not known beforehand. A
// silent run, or a scene that never plays a sound, never pays for it.
std::shared_ptr<const AudioClip> make(const char* name, Recipe recipe, size_t frames = 0) {
    return AudioClip::deferred(name, GameSounds::kSampleRate, frames,
                               [recipe] { return recipe(GameSounds::kSampleRate); });
}

}  // namespace

// Function-local statics: one clip each for the whole run, even with
// several threads.
std::shared_ptr<const AudioClip> GameSounds::helicopterEngine() {
    static const auto clip = make("helicopter engine", recipes::helicopterEngine,
                                  recipes::helicopterEngineFrames(kSampleRate));
    return clip;
}

std::shared_ptr<const AudioClip> GameSounds::buttonClick() {
    static const auto clip = make("button click", recipes::buttonClick);
    return clip;
}

std::shared_ptr<const AudioClip> GameSounds::waterSpray() {
    static const auto clip =
        make("water spray", recipes::waterSpray, recipes::waterSprayFrames(kSampleRate));
    return clip;
}

std::shared_ptr<const AudioClip> GameSounds::crashBlast() {
    static const auto clip = make("crash blast", recipes::crashBlast);
    return clip;
}

std::shared_ptr<const AudioClip> GameSounds::levelClear() {
    static const auto clip = make("level clear", recipes::levelClear);
    return clip;
}

std::shared_ptr<const AudioClip> GameSounds::levelFailed() {
    static const auto clip = make("level failed", recipes::levelFailed);
    return clip;
}

std::shared_ptr<const AudioClip> GameSounds::menuMusic() {
    static const auto clip =
        make("menu music", recipes::menuMusic, recipes::menuMusicFrames(kSampleRate));
    return clip;
}

}  // namespace ember
