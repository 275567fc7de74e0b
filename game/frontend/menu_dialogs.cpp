/*
 * Runs the buttons of the menu's settings, quit and privacy dialogs. The settings toggles keep no
 * copy of their state: each click reads the stored flag, shows the opposite picture and writes the
 * flag back. The quit and policy buttons hand their addresses to openLink, which refuses and logs
 * those that are not https. Closing the settings or quit dialog hides its object first and then
 * asks the app to release unused assets.
 */
#include "game/frontend/menu_dialogs.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/core/sound_controller.h"
#include "game/frontend/link_settings.h"
#include "game/frontend/menu_click.h"
#include "game/services/ads_manager.h"

namespace ember {
namespace {

SoundController* soundOf(World& world) {
    return GameController::Instance(world).soundController.get();
}

}  // namespace

void OptionsUIController::onStart() {
    setBtns();
    if (SoundController* sound = soundOf(world())) sound->PlayButtonClick();
}

void OptionsUIController::show(Image* toggle, bool on) const {
    // The picture index follows the stored flag: on is 0, off is 1.
    if (toggle) toggle->sprite = onOffSprite[on ? 0 : 1];
}

void OptionsUIController::setBtns() {
    // A missing key is written as 0, so music starts switched on and the flag exists before the
    // first click; sound is handled the same way below.
    if (!prefs().hasKey("music")) Constants::setMusic(prefs(), 0);
    show(Music.get(), Constants::isMusicOn(prefs()));
    if (!prefs().hasKey("sound")) Constants::setSound(prefs(), 0);
    show(Sound.get(), Constants::isSoundOn(prefs()));
}

void OptionsUIController::MusicClicked() {
    SoundController* sound = soundOf(world());
    if (Constants::isMusicOn(prefs())) {
        show(Music.get(), false);
        Constants::setMusic(prefs(), 1);
        // Unlike the effects toggle, this one must also stop or start what is playing, since the
        // flag alone is only read later.
        if (sound) sound->StopMusic();
    } else {
        show(Music.get(), true);
        Constants::setMusic(prefs(), 0);
        if (sound) sound->PlayMainMenuMusic();
    }
}

void OptionsUIController::SoundClicked() {
    // Read once before the write, so the picture and the flag flip together: a stored 0 shows the
    // off picture and becomes 1.
    const bool wasOn = Constants::isSoundOn(prefs());
    show(Sound.get(), !wasOn);
    Constants::setSound(prefs(), wasOn ? 1 : 0);
}

void OptionsUIController::BackPressed() {
    if (SoundController* sound = soundOf(world())) sound->PlayButtonClick();
    object().setActive(false);
    app().releaseUnusedAssets();
}

void QuitUIController::onStart() {
    if (AdsManager* ads = AdsManager::Instance(world())) ads->SetEvent("Game Exit");
}

void QuitUIController::YesPressed() {
    app().quit();
}

void QuitUIController::NoPressed() {
    playMenuClick(world());
    object().setActive(false);
    app().releaseUnusedAssets();
}

void QuitUIController::MoreGamesPressed() {
    openLink(app(), developerPageUrl, "developer page");
}

void QuitUIController::RateUsPressed() {
    openLink(app(), rateUsUrl, "rate-us page");
}

void QuitUIController::Game1Pressed() {
    openLink(app(), promotedGameUrls[0], "promoted game 1");
}

void QuitUIController::Game2Pressed() {
    openLink(app(), promotedGameUrls[1], "promoted game 2");
}

void QuitUIController::Game3Pressed() {
    openLink(app(), promotedGameUrls[2], "promoted game 3");
}

void PolicyUI::PrivacyPolicyBtn() {
    const int account = int(accountName);
    // Accounts::None and values outside 1 to 9 open nothing, which keeps the index below inside
    // the array: Account3 uses element 2.
    if (account < 1 || account > 9) return;
    openLink(app(), privacyPolicyUrls[size_t(account - 1)], "privacy policy");
}

}  // namespace ember
