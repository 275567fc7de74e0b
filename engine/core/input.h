#pragma once
// What the player did this frame: keys by name, pointer and touch events,
// and the device's acceleration. The backend feeds it at the start of each
// frame; behaviours and widgets read it.
//
// Key names: "escape" (also the phone's back key), "space", "return",
// "up", "down", "left", "right", letters "a".."z", digits "0".."9", and
// "gamepad_a", a gamepad's A, which holds "f" (fire) as well: menus confirm
// on it, so the keyboard's F does not press their buttons.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace ember {

struct PointerEvent {
    enum class Phase { down, move, up };
    int id = 0;          // 0 is the mouse; touches use their finger id + 1
    Vec2 position{0.f};  // screen pixels, origin top left
    Phase phase = Phase::down;
};

class Input {
  public:
    bool key(std::string_view name) const;      // held
    bool keyDown(std::string_view name) const;  // went down this frame
    bool keyUp(std::string_view name) const;    // went up this frame
    bool anyKeyDown() const;

    const std::vector<PointerEvent>& pointerEvents() const { return events_; }
    bool pointerHeld(int id) const;
    Vec2 pointerPosition(int id) const;

    // Acceleration in units of g in the device frame (x right, y up the
    // screen, z out of the screen); lying flat reads (0, 0, -1).
    Vec3 acceleration() const { return acceleration_; }

    Vec2 screenSize() const { return screenSize_; }

    // Set by the backend in the frame the app lost focus or went to the
    // background; the game pauses on it as its own pause button does.
    bool focusLostThisFrame = false;

    // A pointer event that arrives with the next frame's input, as if from
    // the screen: a pilot or a replay presses on-screen controls this way.
    void queuePointer(const PointerEvent& e) { queued_.push_back(e); }
    // Likewise a key going down or up with the next frame's input.
    void queueKey(std::string_view name, bool down) {
        queuedKeys_.emplace_back(std::string(name), down);
    }

    // --- fed by the backend ---
    void beginFrame();
    void setKey(std::string_view name, bool down);
    void addPointer(const PointerEvent& e);
    void setAcceleration(const Vec3& a) { acceleration_ = a; }
    void setScreenSize(Vec2 size) { screenSize_ = size; }

  private:
    struct KeyState {
        std::string name;
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct PointerState {
        int id;
        Vec2 position;
        bool held;
    };
    KeyState* findKey(std::string_view name);
    const KeyState* findKey(std::string_view name) const;

    std::vector<KeyState> keys_;
    std::vector<PointerEvent> events_;
    std::vector<PointerEvent> queued_;
    std::vector<std::pair<std::string, bool>> queuedKeys_;
    std::vector<PointerState> pointers_;
    Vec3 acceleration_{0.f, 0.f, -1.f};
    Vec2 screenSize_{1280.f, 720.f};
};

}  // namespace ember
