#pragma once
// The two screens between the main menu and play: the mission choice (one
// button per mission) and the level choice (one tile per level), each with
// lock overlays from the progress model. A level leads through the skin
// panel and the pre-play loading panel into "PlayScene".
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace ember {

class Loading;
class SpriteWidget;

class MissionSelectionUIController : public BehaviourOf<MissionSelectionUIController> {
  public:
    std::string_view typeName() const override { return "MissionSelectionUIController"; }

    // One lock overlay per mission; each overlay's parent has the button.
    std::vector<Ref<SceneObject>> missionsArray;

    void MissionClicked(int missionNumber);
    void homePressed();

    void onCreate() override;
    void onUpdate() override;

  private:
    Routine waitforSound(int id);
};

class LevelUIController : public BehaviourOf<LevelUIController> {
  public:
    LevelUIController();
    std::string_view typeName() const override { return "LevelUIController"; }

    // Editor-set.
    std::vector<Ref<SceneObject>> stagesArray;
    Ref<SceneObject> loadingPanel;
    Ref<SceneObject> Loadingtext;
    Ref<SceneObject> HeliSelectionPanel;
    Ref<SceneObject> continueBtn;
    // Shows the play scene's background load; without one the scene is
    // loaded directly.
    Ref<Loading> loader;

    void LevelClicked(int lvlNumb);
    void startClicked();
    void Play();
    void Continue();
    void BackClicked();

    void onStart() override;
    void onUpdate() override;

    int unlockedLevelCount() const { return unlockedLevels; }

  private:
    Routine waitforSound(int id);
    Routine stageRoutine();
    void loadPlayScene();

    int unlockedLevels = 1;
};

class LevelClick : public BehaviourOf<LevelClick> {
  public:
    std::string_view typeName() const override { return "LevelClick"; }

    int levelNo = 1;              // editor-set per tile
    Ref<SpriteWidget> lockImage;  // editor-set

    void ItemClick();
    void hideLock();
    void showLock();

    void onCreate() override;

  private:
    Ref<LevelUIController> levelUIController;
};

}  // namespace ember
