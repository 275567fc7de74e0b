/*
 * Turns SDL events into a gravity vector in g. If an accelerometer was opened at construction, its
 * latest reading is the answer; otherwise the vector is computed from the key flags and drag
 * offset that handle() records. Events only update state, and acceleration() works the result out
 * from it when asked.
 */
#include "engine/platform/sdl_tilt.h"

#include <cmath>

namespace ember {

namespace {

constexpr float kRestPitch = 25.f;    // a phone held up from flat, degrees
constexpr float kKeyTilt = 35.f;      // how far a held key tilts it
constexpr float kDragTilt = 45.f;     // tilt at a full drag
constexpr float kDragPixels = 200.f;  // drag length of a full tilt

}  // namespace

SdlTilt::SdlTilt() {
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        // Skips gyroscopes and other sensors; the first accelerometer that opens is used. If none
        // does, sensor_ stays null, which selects the emulation.
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        sensor_ = SDL_SensorOpen(i);
        if (sensor_) break;
    }
}

SdlTilt::~SdlTilt() {
    // The sensor must be closed while its subsystem is still running.
    if (sensor_) SDL_SensorClose(sensor_);
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

bool SdlTilt::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_SENSORUPDATE:
            if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(sensor_)) {
                // SDL reports the reaction to gravity in m/s^2; the game
                // reads gravity's direction in g.
                sensed_ = -Vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) /
                          SDL_STANDARD_GRAVITY;
                return true;
            }
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            switch (e.key.keysym.sym) {
                case SDLK_i:
                    forward_ = down;
                    return true;
                case SDLK_k:
                    back_ = down;
                    return true;
                case SDLK_j:
                    left_ = down;
                    return true;
                case SDLK_l:
                    right_ = down;
                    return true;
                default:
                    return false;
            }
        }
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_RIGHT) return false;
            dragging_ = true;
            dragStart_ = Vec2(float(e.button.x), float(e.button.y));
            drag_ = Vec2(0.f);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_RIGHT) return false;
            reset();
            return true;
        case SDL_MOUSEMOTION:
            if (!dragging_) return false;
            // Measured from the press point rather than summed from steps, so returning there
            // brings the drag back to zero.
            drag_ = Vec2(float(e.motion.x), float(e.motion.y)) - dragStart_;
            return true;
        default:
            return false;
    }
}

// Leaves the sensor and its last reading alone; only emulated input is let go.
void SdlTilt::reset() {
    forward_ = back_ = left_ = right_ = false;
    dragging_ = false;
    drag_ = Vec2(0.f);
}

Vec3 SdlTilt::acceleration() const {
    if (sensor_) return sensed_;
    // Opposite keys cancel. Back alone gives 25 + 35 = 60 degrees, forward alone 25 - 35 = -10,
    // both 25.
    float pitch = kRestPitch + (back_ ? kKeyTilt : 0.f) - (forward_ ? kKeyTilt : 0.f);
    float bank = (right_ ? kKeyTilt : 0.f) - (left_ ? kKeyTilt : 0.f);
    if (dragging_) {
        // Drag adds to the keys, and each axis is limited separately: 100 pixels right banks 0.5 *
        // 45 = 22.5 degrees, and anything past 200 stays at 45.
        bank += clamp(drag_.x / kDragPixels, -1.f, 1.f) * kDragTilt;
        pitch += clamp(drag_.y / kDragPixels, -1.f, 1.f) * kDragTilt;
    }
    const float p = glm::radians(pitch), b = glm::radians(bank);
    // Gravity seen by a device pitched up by p and banked right by b.
    return Vec3(std::sin(b) * std::cos(p), -std::sin(p), -std::cos(b) * std::cos(p));
}

}  // namespace ember
