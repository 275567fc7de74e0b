#pragma once
// The level-complete panel: when it first shows it advances the progress,
// shows the level and time bonuses and stores the score; its Next button
// goes on to the following level.
#include <string_view>

#include "game/frontend/base_ui.h"

namespace ember {

class Text;

class LevelCompleteUi : public ComponentOf<LevelCompleteUi, BaseUI> {
  public:
    LevelCompleteUi() = default;
    std::string_view typeName() const override { return "LevelCompleteUi"; }

    Ref<Text> bonus;              // editor-set
    Ref<Text> timeBonus;          // editor-set
    Ref<SceneObject> maincanvas;  // editor-set: the UI root handed to the ads service

    void NextPressed();

    // The remaining seconds as a whole number, halves to the even neighbour.
    static int timeBonusOf(float remainingTime);

    void onStart() override;

  private:
    void goToNextMission();
};

}  // namespace ember
