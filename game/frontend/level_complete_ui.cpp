/*
 * Scores a finished level, animates the total and moves the player on. onStart computes the score
 * once, stores it and resets the count-up; onUpdate then advances counted_, and showTotal turns
 * that into the number on screen. NextPressed changes the selection held by GameController and
 * then leaves through the scene changes of BaseUI, so the selection has to be set before those are
 * called.
 */
#include "game/frontend/level_complete_ui.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/prefs.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/widget.h"
#include "game/core/game_controller.h"
#include "game/core/pref_keys.h"
#include "game/core/unlock_string.h"
#include "game/gameplay/scene_controller.h"
#include "game/services/ads_manager.h"

namespace ember {
namespace {

constexpr int kLevelBonusPerLevel = 500;
constexpr int kLevelsPerMission = 10;

// Whether the stored progress (what the mission selection offers) opens
// this mission.
bool missionUnlocked(const Prefs& prefs, int mission) {
    // Stored text that does not parse gives no value, and the mission then counts as locked.
    const auto stored =
        parseUnlockString(prefs.getString(PrefKeys::unlockedMissions, PrefKeys::defaultUnlock));
    return stored && mission <= stored->mission;
}

}  // namespace

int LevelCompleteUi::timeBonusOf(float remainingTime) {
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (std::isnan(remainingTime)) return 0;
    const float lo = std::numeric_limits<int16_t>::min();
    const float hi = std::numeric_limits<int16_t>::max();
    // The clamp bounds the value before the conversion to int. With the default rounding mode 12.5
    // gives 12 and 13.5 gives 14.
    return int(std::nearbyint(std::clamp(remainingTime, lo, hi)));
}

void LevelCompleteUi::onStart() {
    if (AdsManager* ads = AdsManager::Instance(world())) {
        time().setTimeScale(1.f);
        ads->SetCanvas(maincanvas.get());
        ads->ShowBanner();
    }
    GameController& progress = GameController::Instance(world());
    progress.UnlockNextStage();

    // Level 7 gives 7 * 500 = 3500 points, before the seconds are added.
    const int levelBonus = progress.SelectedLevel * kLevelBonusPerLevel;
    if (bonus) bonus->text = std::to_string(levelBonus);
    const SceneController* level = progress.sceneContoller.get();
    const int secondsBonus = timeBonusOf(level ? level->remainingTime : 0.f);
    if (timeBonus) timeBonus->text = std::to_string(secondsBonus);
    prefs().setInt(PrefKeys::totalPoints, secondsBonus + levelBonus);
    score_ = secondsBonus + levelBonus;
    counted_ = 0.f;
    showTotal();

    if (AdsManager* ads = AdsManager::Instance(world()))
        ads->SetLevelEvent("Complete", progress.SelectedLevel);
}

// The total runs up from 0 to the score on real time (the result screens
// run whatever the time scale), easing out as it arrives.
void LevelCompleteUi::onUpdate() {
    // The frame that passes the end still calls showTotal, which puts up the exact score; later
    // frames stop here.
    if (counted_ >= countUpSeconds) return;
    counted_ += time().unscaledFrameTime();
    showTotal();
}

void LevelCompleteUi::showTotal() {
    if (!total) return;
    // A count time of zero or less shows the full score at once and avoids the division.
    // Otherwise, 0.6 s into 1.2 s gives t = 0.5 and eased = 1 - 0.5 * 0.5 = 0.75, so a score of
    // 5000 shows as 3750.
    const float t = countUpSeconds > 0.f ? clamp01(counted_ / countUpSeconds) : 1.f;
    const float eased = 1.f - (1.f - t) * (1.f - t);
    const int shown = t >= 1.f ? score_ : int(std::floor(float(score_) * eased));
    total->text = std::to_string(shown);
}

void LevelCompleteUi::NextPressed() {
    GameController& progress = GameController::Instance(world());
    if (progress.SelectedLevel >= kLevelsPerMission) {
        goToNextMission();
    } else {
        // Raised before Replay, because the event logged there reads SelectedLevel: from level 4,
        // both that event and the "Next" event below carry 5.
        progress.SelectedLevel += 1;
        Replay();
    }
    if (AdsManager* ads = AdsManager::Instance(world()))
        ads->SetLevelEvent("Next", progress.SelectedLevel);
}

void LevelCompleteUi::goToNextMission() {
    // A mission has no level past its tenth: go on with the next mission's
    // first level when it is open, else let the player choose a mission.
    GameController& progress = GameController::Instance(world());
    const int nextMission = progress.SelectedMission + 1;
    if (missionUnlocked(prefs(), nextMission)) {
        progress.SelectedMission = nextMission;
        progress.SelectedLevel = 1;
        Replay();
        return;
    }
    // The selection stays as it was on this path, so the events still carry the finished level.
    leaveLevel();
    if (AdsManager* ads = AdsManager::Instance(world()))
        ads->SetLevelEvent("Replay", progress.SelectedLevel);
    startRoutine(LoadNamedSceneAfterSomeSeconds("MissionSelection"));
}

}  // namespace ember
