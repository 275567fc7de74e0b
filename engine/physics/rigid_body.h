#pragma once
// A rigid body simulated by the physics subsystem (Bullet). The body follows
// its object's transform: after each step the pose is written back, and a
// pose set from code (as the flight model sets the rotation every step) is
// taken over by the body before the next step.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ember {

// How a force or torque is applied, all integrated over the coming step:
//  force          continuous: divided by mass (or inertia), times the step
//  acceleration   continuous, mass ignored
//  impulse        instant change of momentum
//  velocityChange   instant change of velocity, mass ignored
enum class ForceMode { force, acceleration, impulse, velocityChange };

// A body's complete definition, given when it is added:
//   object.add<RigidBody>(RigidBodyDef{.mass = 1200, .linearDrag = 0.5f});
// Values out of range are logged, naming the object, and replaced by the
// default.
struct RigidBodyDef {
    float mass = 1.f;  // kg, more than 0
    float linearDrag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool kinematic = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;  // world axes
};

class RigidBody : public ComponentOf<RigidBody> {
  public:
    explicit RigidBody(const RigidBodyDef& def = {});
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float kg);  // <= 0 is refused with a log line
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool kinematic() const { return kinematic_; }
    void setKinematic(bool on);
    // Locks rotation about world axes (true = frozen).
    void setFreezeRotation(bool x, bool y, bool z);
    bool rotationFrozen(int axis) const { return axis >= 0 && axis < 3 && freeze_[axis]; }

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // world axes, radians per second
    void setAngularVelocity(const Vec3& w);

    void addForce(const Vec3& worldForce, ForceMode mode = ForceMode::force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::force);
    void addTorque(const Vec3& worldTorque, ForceMode mode = ForceMode::force);
    void addRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::force);
    void addForceAtPosition(const Vec3& worldForce, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::force);

    void wakeUp();

    // Subsystem side.
    struct Impl;
    Impl* impl() const { return impl_.get(); }

  protected:
    void onAttach() override;
    void onDetach() override;
    void onActiveChanged(bool active) override;

  private:
    float mass_ = 1.f;
    float linearDrag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool freeze_[3] = {false, false, false};
    std::unique_ptr<Impl> impl_;
};

}  // namespace ember
