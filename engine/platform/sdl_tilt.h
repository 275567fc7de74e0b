#pragma once
// The device's acceleration: from SDL's accelerometer when there is one,
// otherwise emulated from keys and a right-button mouse drag.
#include <SDL.h>

#include "engine/core/math.h"

namespace ember {

class SdlTilt {
  public:
    SdlTilt();
    ~SdlTilt();
    SdlTilt(const SdlTilt&) = delete;
    SdlTilt& operator=(const SdlTilt&) = delete;

    bool hasSensor() const { return sensor_ != nullptr; }
    // Feeds one event; true when it was used for tilt.
    bool handle(const SDL_Event& e);
    // In units of g, device frame (lying flat reads (0, 0, -1)).
    Vec3 acceleration() const;
    // Keys and drags let go, e.g. when the window loses focus.
    void reset();

  private:
    SDL_Sensor* sensor_ = nullptr;
    Vec3 sensed_{0.f, 0.f, -1.f};
    bool forward_ = false, back_ = false, left_ = false, right_ = false;
    bool dragging_ = false;
    Vec2 dragStart_{0.f}, drag_{0.f};
};

}  // namespace ember
