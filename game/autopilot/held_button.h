#pragma once
// One on-screen button the autopilot holds like a finger would: pointer down
// when it starts holding, pointer up (inside, so it counts as a click) when
// it lets go. A hidden button cannot be pressed.
#include "engine/core/ref.h"
#include "engine/ui/widget.h"

namespace ember {

class HeldButton {
public:
    Ref<Button> button;
    int finger = 900;  // pointer id, clear of real fingers

    void hold(bool down) {
        Button* b = button.get();
        if (!b || down == held_) return;
        if (down && !(b->isActiveAndEnabled() && b->interactable())) return;
        held_ = down;
        if (down) {
            b->pointerDown(finger);
        } else {
            b->pointerUp(finger, true);
        }
    }
    bool held() const { return held_; }

private:
    bool held_ = false;
};

}  // namespace ember
