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
    // The panel's base is another behaviour's type: ask for this one's
    // per-frame hook (the count-up) as well.
    LevelCompleteUi() { setHooks(detail::hooksOf<LevelCompleteUi>()); }
    LevelCompleteUi(const LevelCompleteUi& other) : ComponentOf(other) {
        setHooks(detail::hooksOf<LevelCompleteUi>());
    }
    std::string_view typeName() const override { return "LevelCompleteUi"; }

    Ref<Text> bonus;              // editor-set
    Ref<Text> timeBonus;          // editor-set
    Ref<Text> total;              // editor-set: the score, counting up to it
    float countUpSeconds = 1.2f;  // editor-set: how long the count takes (real time)
    Ref<SceneObject> maincanvas;  // editor-set: the UI root handed to the ads service

    void NextPressed();

    // The remaining seconds as a whole number, halves to the even neighbour.
    static int timeBonusOf(float remainingTime);

    void onStart() override;
    void onUpdate() override;

  private:
    void goToNextMission();
    void showTotal();
    int score_ = 0;
    float counted_ = 0.f;  // real seconds of the count-up so far
};

}  // namespace ember
