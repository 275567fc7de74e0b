#include "game/gameplay/ui_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/widget.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/core/pref_keys.h"
#include "game/core/sound_controller.h"
#include "game/gameplay/heli_controller.h"
#include "game/services/ads_manager.h"

namespace ember {
namespace {

void setActive(const Ref<SceneObject>& object, bool active) {
    if (object) object->setActive(active);
}

SoundController* soundController(World& world) {
    return GameController::Instance(world).soundController.get();
}

}  // namespace

bool& UIController::isPause(World& world) {
    return world.statics<UIControllerStatics>().isPause;
}

UIController::UIController() {
    expose("ShowControls", &UIController::ShowControls);
    expose("FindController", &UIController::FindController);
}

void UIController::onStart() {
    HideControls();
    if (AdsManager* ads = AdsManager::Instance(world())) ads->SetCanvas(canvas.get());
    invoke("FindController", 1.0);
}

void UIController::showLoading() {
    setActive(loading, true);
}
void UIController::hideLoading() {
    setActive(loading, false);
}

void UIController::HideControls() {
    for (auto& control : startControlls) setActive(control, false);
}

// The flight controls take the bottom of the screen, where the banner strip
// sits: a banner over them would swallow the presses meant for the arrows,
// so it goes while the player flies (the panels show it again). A replay or
// the next level starts with the banner its panel asked for.
void UIController::showControls() {
    for (size_t i = 0; i + 1 < startControlls.size(); ++i) setActive(startControlls[i], true);
    if (AdsManager* ads = AdsManager::Instance(world())) ads->HideBanner();
}

void UIController::ShowControls() {
    setActive(touchControls, true);
    if (AdsManager* ads = AdsManager::Instance(world())) ads->HideBanner();
}

void UIController::HideGameOverControls() {
    for (auto& control : gameOverHideControls) setActive(control, false);
}

void UIController::setRescuedVal(int rVal) {
    if (rescuedPercentage) rescuedPercentage->text = std::to_string(rVal) + " %";
}

void UIController::setTime(const std::string& t) {
    if (gameTime) gameTime->text = t;
}

void UIController::ShowTutorial(int id) {
    setActive(touchControls, false);
    setActive(tutorialRoot, true);
    setActive(id == 1 ? tut1 : tut2, true);
}

void UIController::tutorial1pressed() {
    setActive(tut1, false);
    prefs().setInt(PrefKeys::tut1, 1);
    setActive(tut2, true);
}

void UIController::tutorial2pressed() {
    setActive(tut2, false);
    prefs().setInt(PrefKeys::tut2, 1);
    time().setTimeScale(1.f);
    setActive(touchControls, true);
    HideTut();
}

void UIController::HideTut() {
    if (tutorialRoot) world().destroy(*tutorialRoot);
}

void UIController::ShowPauseUI() {
    isPause(world()) = true;
    time().setTimeScale(0.f);
    setActive(pauseUI, true);
    setActive(touchControls, false);
    if (AdsManager* ads = AdsManager::Instance(world())) {
        ads->ShowInterstitial(false);
        ads->HideBanner();
        ads->SetEvent("Game Pause");
    }
    if (AdsManager* ads = AdsManager::Instance(world()))
        ads->SetLevelEvent("Pause", GameController::Instance(world()).SelectedLevel);
}

// An ended level has nothing left to pause or lay out. Under a result
// panel's backdrop those buttons could not be pressed, yet their keys (and a
// focus loss) still could: the chooser would open beneath the panel, out of
// reach, with the game stopped. A chooser already open when the level ends
// goes too, and gives back the time it stopped.
void UIController::closeLevelControls() {
    if (controlSelection && controlSelection->activeSelf()) {
        controlSelection->setActive(false);
        time().setTimeScale(1.f);
    }
    HideGameOverControls();
}

void UIController::ShowGameOverUI() {
    setActive(gameOverUI, true);
    setActive(touchControls, false);
    closeLevelControls();
    if (SoundController* sound = soundController(world())) sound->LevelFailedSound();
    if (AdsManager* ads = AdsManager::Instance(world())) ads->HideBanner();
}

void UIController::ShowLevelCompleteUI() {
    if (AdsManager* ads = AdsManager::Instance(world())) {
        ads->ShowInterstitial(false);
        ads->HideBanner();
    }
    setActive(levelCompleteUI, true);
    setActive(touchControls, false);
    closeLevelControls();
    if (SoundController* sound = soundController(world())) sound->LevelClearSound();
}

void UIController::FindController() {
    SceneObject* heli = world().findWithTag("Heli");
    controller = heli ? heli->get<HeliController>() : nullptr;
}

void UIController::FirePessed() {
    // Pressed before the helicopter is known: there is nothing to spray with.
    if (!controller) return;
    if (Constants::isSoundOn(prefs()))
        if (AudioSource* spray = object().get<AudioSource>()) spray->play();
    controller->isFireOn = true;
}

void UIController::FireReleased() {
    if (!controller) return;
    if (Constants::isSoundOn(prefs()))
        if (AudioSource* spray = object().get<AudioSource>()) spray->pause();
    controller->isFireOn = false;
}

}  // namespace ember
