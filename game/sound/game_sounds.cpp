#include "game/sound/game_sounds.h"

#include "game/sound/sound_recipes.h"

namespace ember {
namespace {

using Recipe = synth::Samples (*)(int);

std::shared_ptr<const AudioClip> make(const char* name, Recipe recipe) {
    return synth::toClip(name, GameSounds::kSampleRate, recipe(GameSounds::kSampleRate));
}

}  // namespace

// Function-local statics: made on first use, once, even with several threads.
std::shared_ptr<const AudioClip> GameSounds::helicopterEngine() {
    static const auto clip = make("helicopter engine", recipes::helicopterEngine);
    return clip;
}

std::shared_ptr<const AudioClip> GameSounds::buttonClick() {
    static const auto clip = make("button click", recipes::buttonClick);
    return clip;
}

std::shared_ptr<const AudioClip> GameSounds::waterSpray() {
    static const auto clip = make("water spray", recipes::waterSpray);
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
    static const auto clip = make("menu music", recipes::menuMusic);
    return clip;
}

}  // namespace ember
