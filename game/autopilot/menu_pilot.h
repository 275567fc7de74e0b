#pragma once
// The demo's way from the splash into a level: on each menu screen it
// presses what a player would (Play, the newest unlocked mission and level,
// Play on the skin panel, Continue) through the same pointer input, and the
// play scene's autopilot flies from there. It lives across scene loads.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

namespace ember {

class Button;

class MenuPilot : public BehaviourOf<MenuPilot> {
  public:
    std::string_view typeName() const override { return "MenuPilot"; }
    float thinkSeconds = 0.6f;  // real seconds between presses, as a player reads the screen
    int finger = 960;

    void onUpdate() override;

  private:
    bool press(std::string_view name);
    std::string scene_;
    float waited_ = 0.f;
};

// The first active, interactable button whose object is named `name`.
Button* findPressableButton(World& world, std::string_view name);
// Presses a button at its centre like a finger: down now, up with it.
void tapButton(Input& input, const Button& button, int finger);

}  // namespace ember
