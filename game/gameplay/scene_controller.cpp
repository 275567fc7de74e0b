/*
 * Drives one level from set-up to its end. onCreate picks the set-up, which the camera pose, the
 * arrow target and the countdown then read; onStart begins a chain of timed calls that leads to
 * startGame. From there onUpdate computes the remaining time and showTime only displays it, while
 * water hits raise the meter through incrementRescued. The started, over and completed flags
 * decide whether the clock and the meter may still change.
 */
#include "game/gameplay/scene_controller.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/core/game_controller.h"
#include "game/core/pref_keys.h"
#include "game/gameplay/heli_controller.h"
#include "game/gameplay/level_meta_game_play.h"
#include "game/gameplay/ui_controller.h"
#include "game/services/ads_manager.h"

namespace ember {
namespace {

constexpr float kHitValue = 0.9f;
constexpr float kComplete = 100.f;
// At 0.9 per hit these are passed on hits 56 (50.4), 89 (80.1) and 106 (95.4); the level completes
// on hit 112 (100.8).
constexpr float kFireStages[3] = {50.f, 80.f, 95.f};
constexpr double kLoadingSeconds = 2.0;
constexpr double kStartAfterLoading = 3.0;
constexpr double kClockInterval = 0.5;
constexpr double kTutorialAfterStart = 2.0;
constexpr const char* kSkinKeys[3] = {PrefKeys::heli01, PrefKeys::heli02, PrefKeys::heli03};

std::string withPrefix(const char* prefix, int value) {
    std::string out(prefix);
    out += std::to_string(value);
    return out;
}

}  // namespace

// The timers call these methods by name, so a renamed method needs its string here and in its
// invoke call changed together.
SceneController::SceneController() {
    expose("waitForLoading", &SceneController::waitForLoading);
    expose("startGame", &SceneController::startGame);
    expose("showTime", &SceneController::showTime);
    expose("showTut", &SceneController::showTut);
}

HeliController* SceneController::heliController() const {
    return heliCont.get();
}

void SceneController::onCreate() {
    // RandomForce reaches the running level through this reference, so it is set before anything
    // else here.
    GameController::Instance(world()).sceneContoller = this;
    // Must run before placeFirstCam, which reads the camera pose from currentLevelsMeta.
    applyLevelSetUp();
    startRoutine(placeFirstCam());
}

void SceneController::applyLevelSetUp() {
    if (levelMetas.empty()) return;
    const int selected = GameController::Instance(world()).SelectedLevel;
    const int count = int(levelMetas.size());
    int index = selected - 1;
    // A damaged selection still gets a level to play instead of no set-up.
    if (index < 0 || index >= count) {
        // With 10 set-ups, selection 0 gives index -1 and plays the first; selection 12 gives
        // index 11 and plays the last.
        index = index < 0 ? 0 : count - 1;
        logWarning("selected level ", selected, " has no set-up in this scene (", count,
                   " set-ups); playing set-up ", index + 1);
    }
    currentLevelsMeta = levelMetas[size_t(index)];
    if (!currentLevelsMeta) return;
    currentLevelsMeta->object().setActive(true);
    totalTime = currentLevelsMeta->levelTime * 60.f;
    // The clock reads this level's own time from the first frame, not
    // whatever the HUD was built with.
    if (uiController) uiController->setTime(getTimeString(totalTime));
}

Routine SceneController::placeFirstCam() {
    if (!firstCam || !currentLevelsMeta || !currentLevelsMeta->firstcamTransform) co_return;
    const SceneObject& pose = *currentLevelsMeta->firstcamTransform;
    firstCam->setPosition(pose.position());
    firstCam->setEulerAngles(pose.eulerAngles());
    co_return;
}

void SceneController::onStart() {
    chooseSkin();
    aimHelicopter();
    invoke("waitForLoading", kLoadingSeconds);
    sendStartEvents();
}

int SceneController::chosenSkin(Prefs& prefs) {
    const int owned = prefs.getInt(PrefKeys::owned, 0);
    // The skin's own key must say purchased and the owned number must name the same skin, so at
    // most one n can match.
    for (int n = 1; n <= 3; ++n)
        if (prefs.getString(kSkinKeys[n - 1]) == PrefKeys::purchased && owned == n) return n;
    return 0;
}

void SceneController::chooseSkin() {
    const int n = chosenSkin(prefs());
    // No valid choice leaves the active states of the player objects as the scene has them.
    if (n == 0) return;
    for (int i = 0; i < 3; ++i)
        if (player[size_t(i)]) player[size_t(i)]->setActive(i == n - 1);
    logInfo("Heli", n - 1);
}

void SceneController::aimHelicopter() {
    heliCont = world().findFirst<HeliController>();
    if (!heliCont) {
        logWarning("the play scene has no HeliController; the arrow has nothing to aim");
        return;
    }
    if (currentLevelsMeta) heliCont->target = currentLevelsMeta->target;
}

void SceneController::sendStartEvents() {
    AdsManager* ads = AdsManager::Instance(world());
    if (!ads) return;
    const int level = GameController::Instance(world()).SelectedLevel;
    ads->SetLevelEvent("Start", level);
    if (level < 10) logInfo("Start_Level_0", level);
}

void SceneController::waitForLoading() {
    if (uiController) uiController->hideLoading();
    // Counted from the end of loading, so play begins about 5 s after onStart: 2 s and then 3 s.
    invoke("startGame", kStartAfterLoading);
}

void SceneController::startGame() {
    startTime = time().gameTime();
    // The first clock text, shown at once, reads the full time.
    elapsedTime = 0.f;
    // Set here because showTime below runs before onUpdate has computed a value.
    remainingTime = totalTime;
    isGameStarted = true;
    if (cameraSwitcher) cameraSwitcher->sendMessage("DoFade");
    // Timed calls asked for inside a timed call wait a frame; the first
    // clock text must not, so it is shown here and the repeat follows.
    showTime();
    invokeRepeating("showTime", kClockInterval, kClockInterval);
    if (uiController) uiController->showControls();
    invoke("showTut", kTutorialAfterStart);
}

void SceneController::showTut() {
    if (!uiController) return;
    if (prefs().getInt(PrefKeys::tut2, 0) != 0) {
        uiController->HideTut();
        return;
    }
    // Time stays stopped until UIController::tutorial2pressed sets the scale back to 1 and stores
    // the key that skips this card next time.
    uiController->ShowTutorial(2);
    time().setTimeScale(0.f);
}

void SceneController::onUpdate() {
    // Before startGame, startTime does not yet mark the start of the countdown; after an end,
    // returning here freezes remainingTime and keeps GameOver from running again every frame.
    if (!isGameStarted || isGameOver || isGameCompleted) return;
    elapsedTime = float(time().gameTime() - startTime);
    remainingTime = totalTime - elapsedTime;
    if (remainingTime <= 0.f) {
        // Written here because GameOver cancels the repeating showTime, which would otherwise
        // leave the last half-second reading on screen.
        if (uiController) uiController->setTime(getTimeString(0.f));
        GameOver();
    }
}

void SceneController::showTime() {
    if (uiController) uiController->setTime(getTimeString(remainingTime));
}

std::string SceneController::getTimeString(float t) {
    // The clock never shows a negative or absurd time, whatever it is given.
    const float limit = float(std::numeric_limits<int>::max() / 2);
    // NaN is caught before the cast, since converting it to int is undefined. Flooring makes 59.9
    // read as 59.
    const int s = std::isnan(t) ? 0 : int(std::floor(clamp(t, 0.f, limit)));
    // Examples of the three forms: 45 gives " 00 : 45", 7 gives " 00:07" and 125 gives "02:05".
    if (s < 60 && s > 9) return withPrefix(" 00 : ", s);
    if (s <= 9) return withPrefix(" 00:0", s);
    std::string out = withPrefix("0", s / 60);
    out += withPrefix(s % 60 > 9 ? ":" : ":0", s % 60);
    return out;
}

void SceneController::incrementRescued() {
    logInfo("Rescuding");
    // A lost level stays lost: water still in the air when the level ends
    // must not complete it (and unlock the next one) after the fact.
    if (isGameCompleted || isGameOver) return;
    rescued += kHitValue;
    // Tests all three stages on every hit, so a stage already passed is sent to Reduce again; the
    // rising order leaves the weakest fire reached as the final state.
    for (int turn = 1; turn <= 3; ++turn)
        if (rescued >= kFireStages[turn - 1] && currentLevelsMeta) currentLevelsMeta->Reduce(turn);
    if (uiController) uiController->setRescuedVal(int(std::nearbyint(rescued)));
    if (rescued >= kComplete) {
        isGameCompleted = true;
        if (uiController) uiController->ShowLevelCompleteUI();
    }
}

// Reached from the countdown in onUpdate and from RandomForce at the end of a crash. The flag set
// here stops both the countdown and further water hits.
void SceneController::GameOver() {
    cancelInvoke("showTime");
    isGameOver = true;
    if (uiController) uiController->ShowGameOverUI();
}

void SceneController::hideGameOverControls() {
    if (uiController) uiController->HideGameOverControls();
}

}  // namespace ember
