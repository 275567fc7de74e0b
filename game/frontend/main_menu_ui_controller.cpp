/*
 * Handles the main menu's buttons, its escape key and its two video rewards. Play and rating go
 * through waitforSound, which plays the click, waits and then acts on the id it was given; the
 * panel buttons act at once. A reward request stores its id in _productID, registers a handler
 * with the ads service and shows the video. When the handler runs, it reads that id to decide what
 * to grant, so the id must be in place before the video is shown.
 */
#include "game/frontend/main_menu_ui_controller.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/core/game_controller.h"
#include "game/core/sound_controller.h"
#include "game/frontend/link_settings.h"
#include "game/frontend/menu_click.h"
#include "game/services/ads_manager.h"

namespace ember {
namespace {

constexpr double kClickDelay = 0.1;  // scaled seconds: the click is heard first
constexpr int kPlayId = 0;
constexpr int kRateId = 2;
// The handler's name with the ads service; one registration per menu.
constexpr std::string_view kRewardHandler = "MainMenuReward";

}  // namespace

void MainMenuUiController::onActivate() {
    app().keepScreenAwake(true);
    if (AdsManager* ads = AdsManager::Instance(world())) ads->SetEvent("Main Menu");
}

void MainMenuUiController::onStart() {
    if (AdsManager* ads = AdsManager::Instance(world())) {
        ads->ShowBanner();
        ads->SetCanvas(canvas.get());
    }
    // Each start of the menu withdraws the "remove_ads" reward, which therefore lasts only until
    // the menu next starts.
    prefs().setString("RemoveAds", "false");
}

void MainMenuUiController::onUpdate() {
    if (!input().keyDown("escape")) return;
    SceneObject* quit = world().findWithTag("QuitUI");
    // The object tagged "QuitUI" decides whether escape acts, but ExitUI is the one hidden. With
    // no active tagged object the key does nothing here.
    if (quit && quit->activeInHierarchy() && ExitUI) ExitUI->setActive(false);
}

Routine MainMenuUiController::waitforSound(int id) {
    playMenuClick(world());
    // Waits on scaled time, so a time scale of 0 would hold the action back.
    co_await WaitSeconds{kClickDelay};
    if (id == kPlayId) {
        world().loadScene("MissionSelection");
    } else if (id == kRateId) {
        openLink(app(), storePageUrl, "store page");
    }
}

void MainMenuUiController::Play() {
    startRoutine(waitforSound(kPlayId));
}

// Loads mission selection directly, without the click and the wait that Play goes through.
void MainMenuUiController::PlayFaderCompleteCB() {
    world().loadScene("MissionSelection");
}

void MainMenuUiController::ratePressed() {
    startRoutine(waitforSound(kRateId));
}

void MainMenuUiController::settingPressed() {
    playMenuClick(world());
    if (SettingsUI) SettingsUI->setActive(true);
}

void MainMenuUiController::storePressed() {
    playMenuClick(world());
    if (StoreUI) StoreUI->setActive(true);
}

void MainMenuUiController::CrossPressed() {
    // The sound controller checks the effects setting itself.
    if (SoundController* sound = GameController::Instance(world()).soundController.get())
        sound->PlayButtonClick();
    if (ExitUI) ExitUI->setActive(true);
}

void MainMenuUiController::MoreGamesPressed() {
    if (MoreGamesPanel) MoreGamesPanel->setActive(true);
    if (AdsManager* ads = AdsManager::Instance(world())) ads->SetEvent("More Games");
}

void MainMenuUiController::BackMoreGamesPressed() {
    if (MoreGamesPanel) MoreGamesPanel->setActive(false);
}

void MainMenuUiController::RemoveAds(const std::string& id) {
    requestReward(id);
}

void MainMenuUiController::UnlockAll(const std::string&) {
    requestReward("unlock_all");
}

void MainMenuUiController::requestReward(std::string id) {
    AdsManager* ads = AdsManager::Instance(world());
    // Without an ads service nothing is stored or registered, and no reward can follow.
    if (!ads) return;
    // A second request replaces the id, so a video granted afterwards pays out the latest choice.
    _productID = std::move(id);
    // Registered once however often the button is pressed, so one granted
    // video runs the handler once.
    Ref<MainMenuUiController> self(this);
    // The handler captures a Ref and tests it, so it skips the grant when the Ref no longer leads
    // to a menu.
    ads->addRewardedVideoCallBack(*this, std::string(kRewardHandler), [self](const RewardRecord&) {
        if (self) self->Instance_OnPurchaseSucceedCallBack();
    });
    ads->ShowRewardedAd();
}

void MainMenuUiController::Instance_OnPurchaseSucceedCallBack() {
    AdsManager* ads = AdsManager::Instance(world());
    // An id other than these two changes no preference; the handler is still removed below.
    if (_productID == "remove_ads") {
        prefs().setString("RemoveAds", "true");
        if (ads) ads->SetEvent("Remove Ads Purchase Sucessful");
    } else if (_productID == "unlock_all") {
        prefs().setString("unlockedMissions", "3_20");
        if (ads) ads->SetEvent("Unlock All  Purchase Sucessful");
    }
    // Removed after the grant, so the next reward needs a new request to register it again.
    if (ads) ads->removeRewardedVideoCallBack(*this, kRewardHandler);
}

}  // namespace ember
