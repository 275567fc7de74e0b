#pragma once
// One on-screen button the autopilot holds like a finger would: it touches
// the middle of the button and lifts off there, through the same input the
// screen delivers, so hidden or covered buttons cannot be pressed.
#include "engine/core/input.h"
#include "engine/core/ref.h"
#include "engine/ui/widget.h"

namespace ember {

class HeldButton {
  public:
    Ref<Button> button;
    int finger = 900;  // pointer id, clear of real fingers

    void hold(Input& input, bool down) {
        Button* b = button.get();
        if (!b) return;
        if (held_ && !b->held()) {
            // The button let go by itself (hidden, or made non-interactable):
            // lift the finger too before touching again.
            input.queuePointer({finger, centreOf(*b), PointerEvent::Phase::up});
            held_ = false;
        }
        if (down == held_) return;
        if (down && !(b->isActiveAndEnabled() && b->interactable())) return;
        held_ = down;
        input.queuePointer(
            {finger, centreOf(*b), down ? PointerEvent::Phase::down : PointerEvent::Phase::up});
    }
    // A quick press and release: a click.
    void tap(Input& input) {
        Button* b = button.get();
        if (!b || !b->isActiveAndEnabled()) return;
        input.queuePointer({finger, centreOf(*b), PointerEvent::Phase::down});
        input.queuePointer({finger, centreOf(*b), PointerEvent::Phase::up});
    }
    bool held() const { return held_; }

  private:
    static Vec2 centreOf(const Button& b) {
        const Vec4 r = b.screenRect();
        return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
    }
    bool held_ = false;
};

}  // namespace ember
