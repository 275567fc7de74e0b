/*
 * Holds a body's settings and passes on what game code asks of it. Changes to mass, gravity,
 * kinematic mode or frozen axes are stored and mark the body for a rebuild at the next refresh,
 * while a new drag only voids the cached damping. Forces and torques add up in accumulators that
 * the physics step applies and clears; velocities go straight to the Bullet body once there is
 * one. Attaching registers the component with the physics subsystem and detaching removes it.
 */
#include "engine/physics/rigid_body.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

namespace ember {

void RigidBody::Impl::clearAccumulators() {
    force = impulse = torque = Vec3(0.f);
    angularAcceleration = angularImpulse = angularVelocityChange = Vec3(0.f);
}

RigidBody::RigidBody(const RigidBodyDef& def)
    : mass_(def.mass),
      linearDrag_(def.linearDrag),
      angularDrag_(def.angularDrag),
      useGravity_(def.useGravity),
      kinematic_(def.kinematic),
      freeze_{def.freezeRotationX, def.freezeRotationY, def.freezeRotationZ},
      impl_(std::make_unique<Impl>()) {}

// Copies the settings but starts a fresh Impl, so the copy shares no Bullet body and inherits no
// velocity or queued forces. It joins the physics world through its own onAttach.
RigidBody::RigidBody(const RigidBody& other)
    : ComponentOf(other),
      mass_(other.mass_),
      linearDrag_(other.linearDrag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      kinematic_(other.kinematic_),
      freeze_{other.freeze_[0], other.freeze_[1], other.freeze_[2]},
      impl_(std::make_unique<Impl>()) {}

RigidBody::~RigidBody() = default;

namespace {
// Declared early for onAttach; the definition is further down.
bool dragOrLog(const RigidBody& b, const char* what, float drag);
}  // namespace

void RigidBody::onAttach() {
    const RigidBodyDef fallback;
    if (!std::isfinite(mass_) || mass_ <= 0.f) {
        logError("rigid body on '", object().name(), "': mass ", mass_, " must be positive; ",
                 fallback.mass, " instead");
        mass_ = fallback.mass;
    }
    if (!dragOrLog(*this, "linear drag", linearDrag_)) linearDrag_ = fallback.linearDrag;
    if (!dragOrLog(*this, "angular drag", angularDrag_)) angularDrag_ = fallback.angularDrag;
    world().subsystem<PhysicsWorld>().impl().addBody(*this);
}

void RigidBody::onDetach() {
    // The pointer is null once the physics world has gone first, as its destructor clears it.
    if (impl_->physics) impl_->physics->removeBody(*this);
}

void RigidBody::onActiveChanged(bool) {
    // Nothing switches here: refreshBody compares the active state with inWorld and adds or
    // removes the body.
    if (impl_->physics) impl_->physics->markDirty();
}

namespace {

// Settings that change the Bullet body's mass properties or flags are
// applied when the world next refreshes.
void reshape(RigidBody::Impl& impl) {
    impl.shapeDirty = true;
    if (impl.physics) impl.physics->markDirty();
}

bool finiteOrLog(const RigidBody& b, const char* what, const Vec3& v) {
    if (isFinite(v)) return true;
    logError(what, " on '", b.object().name(), "' is not a finite number; ignored");
    return false;
}

bool dragOrLog(const RigidBody& b, const char* what, float drag) {
    if (std::isfinite(drag) && drag >= 0.f) return true;
    logError(what, " ", drag, " on '", b.object().name(), "' must be zero or more; kept as it was");
    return false;
}

}  // namespace

void RigidBody::setMass(float kg) {
    // NaN fails every comparison, so the test for <= 0 alone would let it through.
    if (!std::isfinite(kg) || kg <= 0.f) {
        logError("rigid body on '", object().name(), "': mass ", kg, " must be positive; kept at ",
                 mass_);
        return;
    }
    mass_ = kg;
    reshape(*impl_);
}

void RigidBody::setLinearDrag(float drag) {
    if (!dragOrLog(*this, "linear drag", drag)) return;
    linearDrag_ = drag;
    // Zero matches no real step length, so the next step converts the drag again. No rebuild is
    // needed.
    impl_->dampingStep = 0.f;
}

void RigidBody::setAngularDrag(float drag) {
    if (!dragOrLog(*this, "angular drag", drag)) return;
    angularDrag_ = drag;
    impl_->dampingStep = 0.f;
}

void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
    reshape(*impl_);
}

void RigidBody::setKinematic(bool on) {
    // An unchanged value returns early, sparing a rebuild that would also wake the body.
    if (kinematic_ == on) return;
    kinematic_ = on;
    reshape(*impl_);
}

void RigidBody::setFreezeRotation(bool x, bool y, bool z) {
    freeze_[0] = x;
    freeze_[1] = y;
    freeze_[2] = z;
    reshape(*impl_);
}

Vec3 RigidBody::velocity() const {
    // Until the first refresh creates the Bullet body, the stored value answers; after that the
    // simulated one does.
    return impl_->body ? fromBt(impl_->body->getLinearVelocity()) : impl_->velocity;
}

void RigidBody::setVelocity(const Vec3& v) {
    if (!finiteOrLog(*this, "velocity", v)) return;
    impl_->velocity = v;
    if (impl_->body) {
        impl_->body->setLinearVelocity(toBt(v));
        // Bullet does not move a sleeping body, so a new velocity has to wake it.
        impl_->body->activate(true);
    }
}

Vec3 RigidBody::angularVelocity() const {
    return impl_->body ? fromBt(impl_->body->getAngularVelocity()) : impl_->angularVelocity;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (!finiteOrLog(*this, "angular velocity", w)) return;
    impl_->angularVelocity = w;
    if (impl_->body) {
        impl_->body->setAngularVelocity(toBt(w));
        impl_->body->activate(true);
    }
}

void RigidBody::addForce(const Vec3& f, ForceMode mode) {
    if (!finiteOrLog(*this, "force", f)) return;
    switch (mode) {
        case ForceMode::force:
            impl_->force += f;
            break;
        case ForceMode::acceleration:
            // Bullet divides by the mass later, so multiplying here cancels it out: 3 m/s² on 1200
            // kg is queued as 3600 N and comes out as 3 m/s² again.
            impl_->force += f * mass_;
            break;
        case ForceMode::impulse:
            impl_->impulse += f;
            break;
        case ForceMode::velocityChange:
            impl_->impulse += f * mass_;
            break;
    }
}

void RigidBody::addRelativeForce(const Vec3& f, ForceMode mode) {
    if (!finiteOrLog(*this, "force", f)) return;
    addForce(object().rotation() * f, mode);
}

// Unlike addForce, the mass-free modes keep accumulators of their own. Inertia depends on the
// body's shape and orientation, so applyAccumulated multiplies it in at the step.
void RigidBody::addTorque(const Vec3& t, ForceMode mode) {
    if (!finiteOrLog(*this, "torque", t)) return;
    switch (mode) {
        case ForceMode::force:
            impl_->torque += t;
            break;
        case ForceMode::acceleration:
            impl_->angularAcceleration += t;
            break;
        case ForceMode::impulse:
            impl_->angularImpulse += t;
            break;
        case ForceMode::velocityChange:
            impl_->angularVelocityChange += t;
            break;
    }
}

void RigidBody::addRelativeTorque(const Vec3& t, ForceMode mode) {
    if (!finiteOrLog(*this, "torque", t)) return;
    addTorque(object().rotation() * t, mode);
}

void RigidBody::addForceAtPosition(const Vec3& f, const Vec3& point, ForceMode mode) {
    // Both inputs are checked before anything is queued, so a bad point cannot leave a force
    // without its torque.
    if (!finiteOrLog(*this, "force", f) || !finiteOrLog(*this, "force position", point)) return;
    // The lever arm starts at the object's position, which is the Bullet body's centre of mass. A
    // force of (0, 0, 10) applied 2 along x from there adds a torque of (0, −20, 0).
    addForce(f, mode);
    // Left-handed or not, torque is the same component formula Bullet uses.
    addTorque(glm::cross(point - object().position(), f), mode);
}

void RigidBody::wakeUp() {
    if (impl_->body) impl_->body->activate(true);
}

}  // namespace ember
