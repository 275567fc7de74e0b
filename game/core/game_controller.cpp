/*
 * Keeps two counters, unlocked mission and unlocked level, in step with a single stored string.
 * onStart fills them once, the getters read the store again, and UnlockNextStage advances the
 * counters and writes the string back. UnlockNextStage compares the counters rather than the
 * store, so they must be filled first: they begin at 0.
 */
#include "game/core/game_controller.h"

#include "engine/core/log.h"
#include "game/core/pref_keys.h"
#include "game/core/unlock_string.h"

namespace ember {
namespace {

constexpr int kLevelsPerMission = 10;
// Play never stores a mission above this; only the unlock-all reward does.
constexpr int kHighestStoredMission = 2;

}  // namespace

void GameController::onStart() {
    if (loaded_) return;
    loaded_ = true;
    loadProgress();
}

void GameController::loadProgress() {
    if (prefs().hasKey(PrefKeys::unlockedMissions)) {
        readStoredProgress();
        return;
    }
    // First run: the default is written so that the key exists from now on. The counters are set
    // by hand and must agree with defaultUnlock.
    prefs().setString(PrefKeys::unlockedMissions, PrefKeys::defaultUnlock);
    _unlockedMissions = 1;
    _unlockedLevels = 1;
}

UnlockProgress GameController::storedProgress() const {
    const std::string text = prefs().getString(PrefKeys::unlockedMissions, PrefKeys::defaultUnlock);
    if (auto progress = parseUnlockString(text)) return *progress;
    // A damaged or hand-edited store: play on from the start, and leave the
    // text alone until progress is written again.
    logWarning("unlockedMissions '", text, "' is not <mission>_<level>; reading it as 1_1");
    return UnlockProgress{};
}

void GameController::readStoredProgress() {
    const UnlockProgress progress = storedProgress();
    _unlockedMissions = progress.mission;
    _unlockedLevels = progress.level;
}

// Each read refreshes only its own counter.
int GameController::getUnlockedMissions() {
    _unlockedMissions = storedProgress().mission;
    return _unlockedMissions;
}

int GameController::getUnlockedLevels() {
    _unlockedLevels = storedProgress().level;
    return _unlockedLevels;
}

std::string GameController::storedUnlockForLog() const {
    // Lets the log tell a missing key from a stored empty string.
    if (!prefs().hasKey(PrefKeys::unlockedMissions)) return "null";
    return prefs().getString(PrefKeys::unlockedMissions);
}

int GameController::UnlockNextStage() {
    logInfo(" unlockedMissions : ", _unlockedMissions, "  selectedMission :", SelectedMission);
    for (int i = 0; i < 2; ++i)
        logInfo(" selectedStage : ", SelectedLevel, "  unlockedStages : ", _unlockedLevels);
    logInfo(" unlocked  ", storedUnlockForLog());

    int result = 0;
    // Only finishing the newest open level unlocks anything. With counters at 2 and 4, replaying
    // level 3 of mission 2, or any level of mission 1, returns 0.
    if (_unlockedMissions != SelectedMission || SelectedLevel != _unlockedLevels) {
        result = 0;
    } else if (SelectedLevel < kLevelsPerMission) {
        _unlockedLevels = SelectedLevel + 1;
        prefs().setString(PrefKeys::unlockedMissions,
                          formatUnlockString(_unlockedMissions, _unlockedLevels));
        result = 1;
    } else if (SelectedLevel == kLevelsPerMission) {
        _unlockedMissions += 1;
        _unlockedLevels = 1;
        // Finishing level 10 of mission 1 stores mission 2, level 1. Finishing level 10 of mission
        // 2 raises the counter to 3 in memory only, so the store keeps its old text and the
        // getters return to that on their next read. The result is 2 in both cases.
        if (_unlockedMissions <= kHighestStoredMission)
            prefs().setString(PrefKeys::unlockedMissions, formatUnlockString(_unlockedMissions, 1));
        result = 2;
    }
    logInfo(" unlocked after ", storedUnlockForLog());
    return result;
}

}  // namespace ember
