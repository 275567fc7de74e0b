#pragma once
// Spins one rotor mesh about one of its local axes at RotarSpeed degrees per
// second; the other two axes keep their starting angles.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace ember {

class HeliRotorController : public BehaviourOf<HeliRotorController> {
  public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    std::string_view typeName() const override { return "HeliRotorController"; }

    Axis RotateAxis = Axis::X;  // editor-set

    float RotarSpeed() const { return _rotarSpeed; }
    void setRotarSpeed(float degreesPerSecond);  // kept in [0, 3000]

    float rotateDegree = 0.f;  // current spin angle, [0, 360)
    Vec3 OriginalRotate{0.f};  // local Euler angles at start

    void onStart() override;
    void onUpdate() override;

  private:
    float _rotarSpeed = 300.f;
};

}  // namespace ember
