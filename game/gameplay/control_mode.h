#pragma once
#include <cstdint>

namespace ember {

// How the player steers; stored as "buttons", "joystick" or "tilt".
enum class ControlMode : int32_t { buttons = 1, joystick = 2, tilt = 3 };

}  // namespace ember
