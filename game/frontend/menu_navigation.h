#pragma once
// Keyboard and gamepad play of the menu screens: the arrow keys (a pad's
// d-pad and stick) move a highlight between the buttons a finger could
// press right now, and Return (a pad's A or Y) presses the highlighted one
// through the same pointer input a touch uses, so a covered, hidden or
// locked button cannot be pressed this way either.
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace ember {

class Button;

class MenuKeyNavigation : public BehaviourOf<MenuKeyNavigation> {
  public:
    std::string_view typeName() const override { return "MenuKeyNavigation"; }

    Vec4 ringColour{1.f, 0.78f, 0.25f, 1.f};
    float ringWidth = 4.f;  // screen pixels
    int finger = 950;       // pointer id of the presses, clear of real fingers

    void onUpdate() override;
    void onGui(GuiPass& gui) override;

    Button* focused() const { return focus_.get(); }
    // Buttons a press at their centre would reach, in creation order.
    std::vector<Button*> reachable() const;

  private:
    void move(Vec2 direction);
    Ref<Button> focus_;
};

}  // namespace ember
