#pragma once
// Gamepads through SDL's GameController API, played as the keyboard keys the
// game already reads:
//
//   A                       "f"       spray water (held)
//   B, Start, Back          "escape"  pause / back
//   X                       "c"       switch control layout
//   Y                       "return"  OK on a panel, Play on the title
//   right shoulder          "space"   switch camera
//   right trigger           "w"       engine up (held)
//   left trigger            "s"       engine down (held)
//   left stick, d-pad       "up" "down" "left" "right"
//
// A does not also press "return": it is the spray button, and the panel that
// teaches spraying would be dismissed by the first spray.
//
// Pads are opened as they are attached (and those present at start) and let
// go of what they hold when removed or when the window loses focus. Several
// pads at once all play.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace ember {

class HeldKeys;
class Input;

// Fractions of full travel. A control goes down past its press point and up
// again only back under its release point, so a stick or trigger resting
// near the edge does not chatter.
struct GamepadTuning {
    // Left stick, each axis on its own (diagonals hold two arrows). A worn
    // stick rests up to about 0.2 off centre.
    float stickPress = 0.5f;
    float stickRelease = 0.3f;
    // Triggers, from 0 at rest to 1 fully pulled.
    float triggerPress = 0.4f;
    float triggerRelease = 0.25f;
};

class SdlGamepad {
  public:
    explicit SdlGamepad(const GamepadTuning& tuning = {});
    ~SdlGamepad();
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;

    // Feeds one event, pressing and letting go of keys in `keys`; true when
    // it was a gamepad event.
    bool handle(const SDL_Event& e, Input& input, HeldKeys& keys);
    // Every pad lets go of every key, e.g. when the window loses focus. A
    // button still held stays up until pressed again.
    void letGo(Input& input, HeldKeys& keys);
    int padCount() const { return int(pads_.size()); }

  private:
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
        uint32_t controls;  // one bit per control held
    };
    void open(int deviceIndex);
    Pad* find(SDL_JoystickID id);
    void axis(Pad& pad, SDL_GameControllerAxis axis, int16_t value);
    void feed(Input& input, HeldKeys& keys);

    GamepadTuning tuning_;
    bool started_ = false;
    std::vector<Pad> pads_;
    uint32_t fed_ = 0;  // keys last reported held, one bit per key
};

}  // namespace ember
