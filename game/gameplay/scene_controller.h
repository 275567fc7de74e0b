#pragma once
// The level run: turns the selected level into a running level (set-up,
// skin, start-up sequence), counts the time down, moves the extinguished
// meter on every water hit, weakens the fire in three stages, and ends the
// level as completed (meter at 100) or as lost (time up or a crash).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace ember {

class HeliController;
class Prefs;
class LevelMetaGamePlay;
class UIController;

class SceneController : public BehaviourOf<SceneController> {
  public:
    SceneController();
    std::string_view typeName() const override { return "SceneController"; }

    double startTime = 0.0;  // game time the countdown started
    float elapsedTime = 0.f;
    float remainingTime = 0.f;
    float totalTime = 300.f;
    float rescued = 0.f;  // the extinguished meter, +0.9 per hit

    // Editor-set.
    Ref<SceneObject> cameraSwitcher;
    Ref<SceneObject> firstCam;
    std::array<Ref<SceneObject>, 3> player;  // the helicopter in skins 1, 2, 3
    Ref<UIController> uiController;
    std::vector<Ref<LevelMetaGamePlay>> levelMetas;  // level n at index n - 1

    Ref<LevelMetaGamePlay> currentLevelsMeta;

    void incrementRescued();
    void GameOver();
    void hideGameOverControls();
    void waitForLoading();
    void startGame();
    void showTime();
    void showTut();

    static std::string getTimeString(float t);
    // The skin (1 to 3) the stored purchase and choice make fly, 0 for the
    // scene's own default; the scene builder asks it too, to put the one
    // HeliController on that helicopter.
    static int chosenSkin(Prefs& prefs);

    bool gameStarted() const { return isGameStarted; }
    bool gameOver() const { return isGameOver; }
    bool gameCompleted() const { return isGameCompleted; }
    HeliController* heliController() const;

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    void applyLevelSetUp();
    Routine placeFirstCam();
    void chooseSkin();
    void aimHelicopter();
    void sendStartEvents();

    bool isGameOver = false;
    bool isGameStarted = false;
    bool isGameCompleted = false;
    Ref<HeliController> heliCont;
};

}  // namespace ember
