/*
 * Plays the menu music, the click and the jingles through two shared sources. Each play method
 * asks the stored preferences first, so a changed setting counts from the next sound on, while
 * music already playing goes on until StopMusic. onCreate registers the surviving instance with
 * GameController and fills empty clips before onStart starts the music.
 */
#include "game/core/sound_controller.h"

#include "engine/core/world.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/sound/game_sounds.h"

namespace ember {

void SoundController::onCreate() {
    auto& statics = world().statics<Statics>();
    // A plain flag, not a reference: nothing here clears it, so later instances give way for as
    // long as the world's statics last.
    if (statics.isCreated) {
        world().destroy(object());
        return;
    }
    statics.isCreated = true;
    world().keepAcrossLoads(object());
    GameController::Instance(world()).soundController = this;
    fillMissingClips();
}

void SoundController::onStart() {
    PlayMainMenuMusic();
}

// Only 0 and 1 are valid. A source that is unset or gone comes back null, and callers then stay
// silent.
AudioSource* SoundController::source(size_t index) const {
    return audio[index].get();
}

void SoundController::PlayMainMenuMusic() {
    if (!Constants::isMusicOn(prefs())) return;
    if (AudioSource* music = source(0)) {
        music->clip = mainMenuBg;
        music->play();
    }
}

void SoundController::StopMusic() {
    if (AudioSource* music = source(0)) music->stop();
}

void SoundController::PlayButtonClick() {
    if (!Constants::isSoundOn(prefs())) return;
    if (AudioSource* s = source(0)) s->playOneShot(buttonClickClip);
}

void SoundController::LevelClearSound() {
    if (!Constants::isMusicOn(prefs())) return;
    if (AudioSource* s = source(1)) s->playOneShot(levelClearMusic);
}

void SoundController::LevelFailedSound() {
    if (!Constants::isMusicOn(prefs())) return;
    if (AudioSource* s = source(1)) s->playOneShot(levelFailedMusic);
}

void SoundController::fillMissingClips() {
    if (!buttonClickClip) buttonClickClip = GameSounds::buttonClick();
    if (!levelClearMusic) levelClearMusic = GameSounds::levelClear();
    if (!levelFailedMusic) levelFailedMusic = GameSounds::levelFailed();
    if (!mainMenuBg) mainMenuBg = GameSounds::menuMusic();
    // The music starts before the first frame when it is on: have it made
    // while the rest of the scene is built.
    if (mainMenuBg && Constants::isMusicOn(prefs())) mainMenuBg->prepare();
}

}  // namespace ember
