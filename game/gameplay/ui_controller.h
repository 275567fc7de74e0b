#pragma once
// The play scene's heads-up display and panel switcher: time and
// extinguished-percentage texts, the loading panel, the flight controls, the
// tutorial panels, the fire button, and the pause, game-over and
// level-complete panels.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class HeliController;
class Text;

// Outlives the play scene: replay and home keep it set until a resume.
struct UIControllerStatics {
    bool isPause = false;
};

class UIController : public BehaviourOf<UIController> {
  public:
    UIController();
    std::string_view typeName() const override { return "UIController"; }

    static bool& isPause(World& world);

    // Editor-set.
    Ref<Text> gameTime;
    Ref<Text> rescuedPercentage;
    std::vector<Ref<SceneObject>> startControlls;
    std::vector<Ref<SceneObject>> gameOverHideControls;
    Ref<SceneObject> loading;
    Ref<SceneObject> tut1;
    Ref<SceneObject> tut2;
    Ref<SceneObject> tutorialRoot;
    Ref<SceneObject> touchControls;
    Ref<SceneObject> pauseUI;
    Ref<SceneObject> levelCompleteUI;
    Ref<SceneObject> gameOverUI;
    Ref<SceneObject> canvas;
    // The layout chooser, closed when the level ends.
    Ref<SceneObject> controlSelection;

    // Found a second into the level (the helicopter tagged "Heli").
    Ref<HeliController> controller;

    void showLoading();
    void hideLoading();
    void HideControls();
    // All start controls but the last one.
    void showControls();
    // The resume button's "ShowControls" message: the touch controls again.
    void ShowControls();
    void HideGameOverControls();
    void setRescuedVal(int rVal);
    void setTime(const std::string& t);
    void ShowTutorial(int id);
    void tutorial1pressed();
    void tutorial2pressed();
    void HideTut();
    void ShowPauseUI();
    void ShowGameOverUI();
    void ShowLevelCompleteUI();
    void FindController();
    void FirePessed();
    void FireReleased();

    void onStart() override;

  private:
    void closeLevelControls();
};

}  // namespace ember
