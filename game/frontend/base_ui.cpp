#include "game/frontend/base_ui.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/core/game_controller.h"
#include "game/gameplay/ui_controller.h"
#include "game/services/ads_manager.h"

namespace ember {
namespace {

// Real seconds, so the change also happens while the game is paused.
constexpr double kSceneChangeDelay = 2.0;

}  // namespace

int BaseUI::selectedLevel() const {
    return GameController::Instance(world()).SelectedLevel;
}

void BaseUI::leaveLevel() {
    time().setTimeScale(1.f);
    if (AdsManager* ads = AdsManager::Instance(world())) {
        ads->ShowInterstitial(false);
        ads->ShowBanner();
    }
}

void BaseUI::Replay() {
    leaveLevel();
    if (AdsManager* ads = AdsManager::Instance(world()))
        ads->SetLevelEvent("Replay", selectedLevel());
    startRoutine(LoadSceneAfterSomeSeconds());
}

void BaseUI::Home() {
    leaveLevel();
    if (AdsManager* ads = AdsManager::Instance(world())) {
        const bool aborted = UIController::isPause(world());
        ads->SetLevelEvent(aborted ? "AbortGameplay" : "Home", selectedLevel());
    }
    startRoutine(LoadMenuSceneAfterSomeSeconds());
}

void BaseUI::Resume() {
    UIController::isPause(world()) = false;
    if (AdsManager* ads = AdsManager::Instance(world())) ads->ShowBanner();
    if (UIController* hud = world().findFirst<UIController>())
        hud->object().sendMessage("ShowControls", false);
    time().setTimeScale(1.f);
    object().setActive(false);
}

void BaseUI::beginSceneChange() {
    if (loadingScreen) loadingScreen->setActive(true);
    // A pause pressed now (Escape, focus loss) would stop the clock under the
    // overlay and reach the next scene; the buttons go until the scene does.
    if (UIController* hud = world().findFirst<UIController>()) hud->HideGameOverControls();
}

Routine BaseUI::LoadSceneAfterSomeSeconds() {
    beginSceneChange();
    co_await WaitRealSeconds{kSceneChangeDelay};
    world().loadScene(world().sceneIndex());
}

Routine BaseUI::LoadMenuSceneAfterSomeSeconds() {
    return LoadNamedSceneAfterSomeSeconds("MainMenu");
}

Routine BaseUI::LoadNamedSceneAfterSomeSeconds(std::string scene) {
    beginSceneChange();
    co_await WaitRealSeconds{kSceneChangeDelay};
    world().loadScene(scene);
}

}  // namespace ember
