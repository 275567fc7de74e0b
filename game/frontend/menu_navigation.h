#pragma once
// Keyboard and gamepad play of the menu screens: the arrow keys (a pad's
// d-pad and stick) move a highlight between the buttons a finger could
// press right now, and Return (a pad's A or Y; not the keyboard's F, the
// fire key, which a pad's A also holds) presses the highlighted one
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
    // A panel that opens over the buttons offers its first choice: a shown
    // highlight moves there at once; otherwise the first key starts there
    // instead of at the first button.
    void offerFocus(Button& button);
    // Buttons a press at their centre would reach, in creation order.
    std::vector<Button*> reachable() const;

  private:
    void move(Vec2 direction);
    Ref<Button> focus_;
    Ref<Button> offered_;
};

// On a panel that opens over a menu: while it is shown, the highlight starts
// on `first`; when it closes, the highlight goes back to where it was.
class MenuFocusOnShow : public BehaviourOf<MenuFocusOnShow> {
  public:
    std::string_view typeName() const override { return "MenuFocusOnShow"; }

    Ref<Button> first;  // editor-set

    void onActivate() override;
    void onDeactivate() override;

  private:
    Ref<Button> before_;
};

}  // namespace ember
