/*
 * Rebuilds the mesh's whole rotation each frame from the starting angles plus one accumulated
 * angle, so the other two axes cannot drift.
 */
#include "game/gameplay/heli_rotor_controller.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace ember {
namespace {
constexpr float kMaxRotarSpeed = 3000.f;
}

void HeliRotorController::setRotarSpeed(float degreesPerSecond) {
    _rotarSpeed = clamp(degreesPerSecond, 0.f, kMaxRotarSpeed);
}

void HeliRotorController::onStart() {
    OriginalRotate = object().localEulerAngles();
}

void HeliRotorController::onUpdate() {
    // fmod wraps the sum: at 300 degrees per second a 0.02 s frame adds 6, so 358 becomes 4.
    rotateDegree = std::fmod(rotateDegree + RotarSpeed() * time().frameTime(), 360.f);
    Vec3 angles = OriginalRotate;
    angles[static_cast<int>(RotateAxis)] = rotateDegree;
    object().setLocalEulerAngles(angles);
}

}  // namespace ember
