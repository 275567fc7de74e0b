#pragma once
// The game's progress model: the selected mission and level, the highest
// unlocked mission and level (an in-memory copy of the stored unlock
// string), and the links to the running level and the sound controller.
// One instance for the whole run: GameController::Instance(world).
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "game/core/singleton.h"
#include "game/core/unlock_string.h"

namespace ember {

class SceneController;
class SoundController;

class GameController : public Singleton<GameController> {
  public:
    std::string_view typeName() const override { return "GameController"; }

    // Set by the running level on creation.
    Ref<SceneController> sceneContoller;
    int SelectedMission = 1;
    int SelectedLevel = 1;
    // Set by the sound controller on creation.
    Ref<SoundController> soundController;

    int unlockedMissions() const { return _unlockedMissions; }
    void setUnlockedMissions(int value) { _unlockedMissions = value; }
    int unlockedLevels() const { return _unlockedLevels; }
    void setUnlockedLevels(int value) { _unlockedLevels = value; }

    // Fresh reads of the store; they refresh the in-memory counters.
    int getUnlockedMissions();
    int getUnlockedLevels();
    // Called once per completed level: 0 nothing unlocked, 1 next level,
    // 2 next mission.
    int UnlockNextStage();

    void onStart() override;

  private:
    void loadProgress();
    // The stored progress; "1_1" (with a warning) when the text is damaged.
    UnlockProgress storedProgress() const;
    void readStoredProgress();
    std::string storedUnlockForLog() const;

    int _unlockedMissions = 0;
    int _unlockedLevels = 0;
    // A copy re-homed after its host was destroyed keeps its progress.
    bool loaded_ = false;
};

}  // namespace ember
