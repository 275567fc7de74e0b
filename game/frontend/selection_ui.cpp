/*
 * Runs the mission and level screens. A tap is checked against the unlocked count, the choice is
 * written to the progress model, and a coroutine plays the click before any scene change it makes.
 * On the level screen the steps after the choice switch panels, until the last one loads the play
 * scene after a delay. Tiles decide nothing themselves and only pass their number to the level
 * controller.
 */
#include "game/frontend/selection_ui.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/sprite_widget.h"
#include "game/core/game_controller.h"
#include "game/frontend/loading.h"
#include "game/frontend/lock_display.h"
#include "game/frontend/menu_click.h"
#include "game/services/ads_manager.h"

namespace ember {
namespace {

constexpr double kMissionClickDelay = 0.05;  // scaled seconds
constexpr double kLevelClickDelay = 0.08;
constexpr double kContinueDelay = 1.5;
// Every level of a mission below the newest unlocked one is open.
constexpr int kWholeMission = 100;

}  // namespace

void MissionSelectionUIController::onCreate() {
    applyLockDisplay(missionsArray, GameController::Instance(world()).getUnlockedMissions());
    if (SceneObject* admob = world().findWithTag("Admob")) admob->sendMessage("ShowBanner", false);
}

// Escape leaves at once, without the click sound and wait that homePressed goes through.
void MissionSelectionUIController::onUpdate() {
    if (!input().keyDown("escape")) return;
    world().loadScene("MainMenu");
    app().releaseUnusedAssets();
}

void MissionSelectionUIController::MissionClicked(int missionNumber) {
    GameController& progress = GameController::Instance(world());
    // Numbers count from 1: with 2 missions unlocked, 1 and 2 pass, while 3 returns before
    // anything is stored or played.
    if (progress.getUnlockedMissions() < missionNumber) return;
    progress.SelectedMission = missionNumber;
    startRoutine(waitforSound(2));
}

void MissionSelectionUIController::homePressed() {
    startRoutine(waitforSound(3));
}

Routine MissionSelectionUIController::waitforSound(int id) {
    playMenuClick(world());
    co_await WaitSeconds{kMissionClickDelay};
    if (id == 2) world().loadScene("LevelSelection");
    if (id == 3) world().loadScene("MainMenu");
    app().releaseUnusedAssets();
}

LevelUIController::LevelUIController() {
    // The name must match the string that Continue passes to invoke.
    expose("loadPlayScene", &LevelUIController::loadPlayScene);
}

void LevelUIController::onStart() {
    GameController& progress = GameController::Instance(world());
    // With 3 missions unlocked, choosing mission 2 opens all its levels through the count of 100,
    // while choosing mission 3 uses the stored level count. This must be set before the routine
    // below starts, because the routine hands it to the lock display.
    unlockedLevels = progress.SelectedMission < progress.getUnlockedMissions()
                         ? kWholeMission
                         : progress.getUnlockedLevels();
    startRoutine(stageRoutine());
    if (HeliSelectionPanel) HeliSelectionPanel->setActive(false);
}

Routine LevelUIController::stageRoutine() {
    applyLockDisplay(stagesArray, unlockedLevels);
    co_await WaitSeconds{0.2};
}

void LevelUIController::onUpdate() {
    if (!input().keyDown("escape")) return;
    world().loadScene("MissionSelection");
    app().releaseUnusedAssets();
}

void LevelUIController::LevelClicked(int lvlNumb) {
    if (unlockedLevels < lvlNumb) return;
    GameController::Instance(world()).SelectedLevel = lvlNumb;
    startClicked();
}

void LevelUIController::startClicked() {
    if (AdsManager* ads = AdsManager::Instance(world())) ads->HideBanner();
    // Id 2 loads no scene in this class's routine; it only plays the click and releases unused
    // assets, so the screen stays for the panel shown next.
    startRoutine(waitforSound(2));
    if (HeliSelectionPanel) HeliSelectionPanel->setActive(true);
}

void LevelUIController::Play() {
    if (AdsManager* ads = AdsManager::Instance(world())) ads->HideBanner();
    startRoutine(waitforSound(2));
    if (loadingPanel) loadingPanel->setActive(true);
}

void LevelUIController::Continue() {
    if (Loadingtext) Loadingtext->setActive(true);
    if (continueBtn) continueBtn->setActive(false);
    if (AdsManager* ads = AdsManager::Instance(world())) {
        ads->ShowInterstitial(false);
        ads->SetEvent("Gameplay Starts");
    }
    // The load is left to a timer, so the loading text set above has 1.5 s on screen first.
    invoke("loadPlayScene", kContinueDelay);
}

void LevelUIController::loadPlayScene() {
    if (Loading* l = loader.get())
        l->LoadScene("PlayScene");
    else
        world().loadScene("PlayScene");
}

void LevelUIController::BackClicked() {
    startRoutine(waitforSound(1));
}

// Only id 1 leaves the screen, and it does so after the wait, which gives the click 0.08 s before
// the scene changes.
Routine LevelUIController::waitforSound(int id) {
    playMenuClick(world());
    co_await WaitSeconds{kLevelClickDelay};
    if (id == 1) world().loadScene("MissionSelection");
    app().releaseUnusedAssets();
}

void LevelClick::onCreate() {
    // The controller is looked up once, at creation; a tile that found none ignores its clicks.
    levelUIController = Ref<LevelUIController>(world().findFirst<LevelUIController>());
}

void LevelClick::ItemClick() {
    if (LevelUIController* c = levelUIController.get()) c->LevelClicked(levelNo);
}

void LevelClick::hideLock() {
    if (SpriteWidget* s = lockImage.get()) s->setEnabled(false);
}

void LevelClick::showLock() {
    if (SpriteWidget* s = lockImage.get()) s->setEnabled(true);
}

}  // namespace ember
