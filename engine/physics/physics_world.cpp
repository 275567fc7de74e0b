/*
 * Mirrors the scene into a Bullet world: components register and raise dirty flags, and the next
 * refresh turns those flags into Bullet objects. A step refreshes, applies queued forces,
 * simulates, writes dynamic poses back to the scene, then collects and delivers contacts.
 * Non-trigger colliders under a live body are fused into that body's compound shape, while
 * triggers and bodiless colliders get a standalone collision object. The last synced pose kept
 * with each component tells a move made by code from one made by the simulation.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_internal.h"

namespace ember {
namespace {

// Two materials meet half way, so one bouncy ball bounces on a dead floor.
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    // Restitution 0.8 against 0 gives 0.4, where Bullet's default of multiplying the two would
    // give 0.
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

// False for mesh and terrain colliders, which refreshCollider refuses to fuse into a body's
// compound.
bool isMoving(const Collider& c) {
    return dynamic_cast<const MeshCollider*>(&c) == nullptr &&
           dynamic_cast<const TerrainCollider*>(&c) == nullptr;
}

// Drag takes drag × step off the speed each step (all of it from 1/step
// up); Bullet's damping d takes (1 − d)^step, so d is worked out to match.
btScalar dampingFor(float drag, float step) {
    // Drag 0.5 at a step of 0.02 keeps 0.99 of the speed; 0.99 to the power 50 is about 0.605, so
    // d is about 0.395, and 0.605 to the power 0.02 gives the 0.99 back. The floor at 0 spares pow
    // a negative base, which can yield NaN.
    const double keep = std::max(0.0, 1.0 - double(drag) * double(step));
    return btScalar(std::clamp(1.0 - std::pow(keep, 1.0 / double(step)), 0.0, 1.0));
}

// Searches from the collider's own object upwards, so the nearest body wins. Bodies outside the
// world are passed over: a collider under a disabled body joins the next live one above, or stands
// alone. This reads inWorld, so refreshBody must have run on the bodies first.
RigidBody* ownerBody(const Collider& c) {
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->impl()->inWorld) return b;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// PhysicsWorld
// ---------------------------------------------------------------------------
PhysicsWorld::PhysicsWorld(World& world) : Subsystem(world), impl_(std::make_unique<Impl>(world)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(const Vec3& g) {
    if (!isFinite(g)) {
        logError("physics: gravity is not a finite number; kept as it was");
        return;
    }
    impl_->gravity = g;
    impl_->dynamics.setGravity(toBt(g));
    // Bodies opt out of the world's gravity and get their own in rebuildCompound, so each must be
    // rebuilt to take the new value. The rebuild also wakes sleeping bodies.
    for (RigidBody* b : impl_->bodies) b->impl()->shapeDirty = true;
    impl_->markDirty();
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::fixedStep(float stepLength) {
    impl_->step(stepLength);
}

// ---------------------------------------------------------------------------
// Membership
// ---------------------------------------------------------------------------
PhysicsWorld::Impl::Impl(World& w) : world(w) {
    dynamics.setGravity(toBt(gravity));
    // Static colliders sleep and have their bounds updated only when code
    // moves them, instead of Bullet refreshing every bound every step.
    dynamics.setForceUpdateAllAabbs(false);
    // These hooks are globals in Bullet, so they hold for every Bullet world in the process, not
    // just this one.
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    gCalculateCombinedFrictionCallback = &averageFriction;
}

// Components can outlive the physics world. They are taken out while dynamics still exists, and
// clearing their physics pointer makes a later RigidBody::onDetach skip its call into this Impl.
PhysicsWorld::Impl::~Impl() {
    for (Collider* c : colliders) {
        detachStandalone(*c);
        c->impl()->physics = nullptr;
    }
    for (RigidBody* b : bodies) {
        RigidBody::Impl& bi = *b->impl();
        // A body has a broadphase handle only while it is in Bullet's world, so one that was built
        // but not yet added is left alone.
        if (bi.body && bi.body->getBroadphaseHandle()) dynamics.removeRigidBody(bi.body.get());
        bi.inWorld = false;
        bi.physics = nullptr;
    }
}

// Only registers the component; refreshBody creates the btRigidBody at the next refresh.
void PhysicsWorld::Impl::addBody(RigidBody& b) {
    RigidBody::Impl& bi = *b.impl();
    bi.physics = this;
    bi.owner = PhysicsOwner{&b.object(), &b, false};
    bi.shapeDirty = true;
    bodies.push_back(&b);
    markDirty();
}

void PhysicsWorld::Impl::removeBody(RigidBody& b) {
    RigidBody::Impl& bi = *b.impl();
    if (bi.body && bi.body->getBroadphaseHandle()) dynamics.removeRigidBody(bi.body.get());
    bi.inWorld = false;
    // The body points at the compound as its shape, so the body is freed first.
    bi.body.reset();
    bi.compound.reset();
    bi.physics = nullptr;
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &b), bodies.end());
    for (Collider* c : colliders) {
        if (c->impl()->body != &b) continue;
        // A trigger riding on this body ignores it by pointer: drop that now.
        detachStandalone(*c);
        // With no owner and dirty set, the next refresh finds another live body further up, or
        // gives the collider a static object of its own.
        c->impl()->body = nullptr;
        c->impl()->dirty = true;
    }
    markDirty();
}

void PhysicsWorld::Impl::addCollider(Collider& c) {
    Collider::Impl& ci = *c.impl();
    ci.physics = this;
    ci.dirty = true;
    colliders.push_back(&c);
    markDirty();
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
    Collider::Impl& ci = *c.impl();
    detachStandalone(c);
    // Leaving the list comes before the rebuild below, because rebuildCompound walks it and would
    // otherwise add this shape again.
    colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
    // The body's compound points at this collider's shape: rebuild it now,
    // before the shape goes.
    if (RigidBody* b = ci.body) {
        ci.body = nullptr;
        // A body outside the world needs no rebuild now: refreshBody marks its shape dirty when it
        // comes back.
        if (b->impl()->inWorld) rebuildCompound(*b);
    }
    ci.physics = nullptr;
    ci.shape.reset();
    markDirty();
}

// Does nothing for a collider without an object of its own, so callers need not check. Bullet's
// world holds a raw pointer to the object, hence removal before freeing.
void PhysicsWorld::Impl::detachStandalone(Collider& c) {
    Collider::Impl& ci = *c.impl();
    if (!ci.standalone) return;
    dynamics.removeCollisionObject(ci.standalone.get());
    ci.standalone.reset();
}

// ---------------------------------------------------------------------------
// Refresh: the scene into Bullet
// ---------------------------------------------------------------------------
void PhysicsWorld::Impl::refresh() {
    for (RigidBody* b : bodies)
        if (b->isActiveAndEnabled() != b->impl()->inWorld) structureDirty = true;
    // One pass over the colliders both notices changes and follows poses
    // moved from code: a level holds many static colliders and few change,
    // so this pass is most of what a step costs on top of Bullet's own work.
    for (Collider* c : colliders) {
        Collider::Impl& ci = *c->impl();
        const SceneObject& o = c->object();
        if (c->isActiveAndEnabled() != ci.active || o.parent() != ci.parent) {
            ci.dirty = true;
            structureDirty = true;
            continue;  // rebuilt and placed below
        }
        // World poses are cached on the objects, so this costs little for
        // the many static colliders that never move.
        if (ci.standalone &&
            (o.position() != ci.syncedPosition || o.rotation() != ci.syncedRotation))
            placeStandalone(*c);
    }
    // The order matters: refreshBody settles which bodies are in the world, assignOwners reads
    // that to pair colliders with bodies, refreshCollider builds shapes and marks the bodies that
    // use them, and only then are compounds put together. The flag is cleared first so that a
    // request raised during these passes survives for the next refresh.
    if (structureDirty) {
        structureDirty = false;
        for (RigidBody* b : bodies) refreshBody(*b);
        assignOwners();
        for (Collider* c : colliders)
            if (c->impl()->dirty) refreshCollider(*c);
        for (RigidBody* b : bodies)
            if (b->impl()->shapeDirty && b->impl()->inWorld) rebuildCompound(*b);
    }
    syncBodyPosesIn();
}

void PhysicsWorld::Impl::refreshBody(RigidBody& b) {
    RigidBody::Impl& bi = *b.impl();
    const bool want = b.isActiveAndEnabled();
    if (!bi.body) {
        bi.compound = std::make_unique<btCompoundShape>();
        // No motion state is given, so Bullet does not touch scene poses itself; syncBodyPosesIn
        // and writePosesBack carry them across.
        btRigidBody::btRigidBodyConstructionInfo info(b.mass(), nullptr, bi.compound.get());
        bi.body = std::make_unique<btRigidBody>(info);
        bi.body->setUserPointer(&bi.owner);
        // Velocities set before the Bullet body existed were held in the Impl and take effect
        // here.
        bi.body->setLinearVelocity(toBt(bi.velocity));
        bi.body->setAngularVelocity(toBt(bi.angularVelocity));
    }
    if (want && !bi.inWorld) {
        const Vec3 p = b.object().position();
        const Quat q = b.object().rotation();
        bi.body->setWorldTransform(toBt(p, q));
        // Bullet derives a kinematic body's velocity from the gap between these two transforms;
        // making them equal keeps entering the world from looking like a sudden move.
        bi.body->setInterpolationWorldTransform(bi.body->getWorldTransform());
        bi.syncedPosition = p;
        bi.syncedRotation = q;
        bi.inWorld = true;
        bi.shapeDirty = true;  // added to Bullet by the compound rebuild
    } else if (!want && bi.inWorld) {
        dynamics.removeRigidBody(bi.body.get());
        bi.inWorld = false;
    }
}

void PhysicsWorld::Impl::assignOwners() {
    for (Collider* c : colliders) {
        Collider::Impl& ci = *c->impl();
        RigidBody* body = c->isActiveAndEnabled() ? ownerBody(*c) : nullptr;
        // On a change the old body is marked below, since its compound still includes this shape;
        // refreshCollider marks the new one.
        if (body == ci.body) continue;
        if (ci.body) ci.body->impl()->shapeDirty = true;
        detachStandalone(*c);
        ci.body = body;
        ci.dirty = true;
    }
}

void PhysicsWorld::Impl::refreshCollider(Collider& c) {
    Collider::Impl& ci = *c.impl();
    detachStandalone(c);
    if (ci.body) ci.body->impl()->shapeDirty = true;
    ci.dirty = false;
    // Recorded before the early returns, so an inactive or unusable collider is not seen as
    // changed again on every refresh.
    ci.active = c.isActiveAndEnabled();
    ci.parent = c.object().parent();
    ci.usable = false;
    if (!ci.active) return;
    if (!buildColliderShape(c, c.object().lossyScale())) return;
    if (ci.body && !c.isTrigger() && !isMoving(c)) {
        logError("collider on '", c.object().name(),
                 "': terrain and mesh colliders cannot move with the body on '",
                 ci.body->object().name(), "'; it does not collide");
        return;
    }
    ci.usable = true;
    const bool partOfBody = ci.body && !c.isTrigger();
    // A fused collider answers with its body's object, a trigger or static collider with its own.
    ci.owner = PhysicsOwner{partOfBody ? &ci.body->object() : &c.object(), ci.body, c.isTrigger(),
                            ci.tops.top.empty() ? nullptr : &ci.tops};
    if (partOfBody) return;

    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(ci.shape.get());
    object->setUserPointer(&ci.owner);
    object->setFriction(c.friction);
    object->setRestitution(c.bounciness);
    int flags = c.isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    int group = btBroadphaseProxy::StaticFilter;
    // A pair needs both masks to agree, so static colliders are not tested against each other. The
    // kinematic group used for riding triggers passes this mask.
    int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    if (ci.body) {
        // A trigger riding on a body: moved every step, sees static colliders too.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Staying active keeps Bullet refreshing the bounds of an object that moves along with its
        // body.
        object->setActivationState(DISABLE_DEACTIVATION);
        // Without this the trigger would overlap the very body it rides on.
        object->setIgnoreCollisionCheck(ci.body->impl()->body.get(), true);
        group = btBroadphaseProxy::KinematicFilter;
        mask = btBroadphaseProxy::AllFilter;
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Bullet's bounds pass skips sleeping objects, so placeStandalone has to update the bounds
        // after a move.
        object->setActivationState(ISLAND_SLEEPING);
    }
    object->setCollisionFlags(flags);
    // Stored before placing, because placeStandalone works through ci.standalone.
    ci.standalone = std::move(object);
    placeStandalone(c);
    dynamics.addCollisionObject(ci.standalone.get(), group, mask);
}

void PhysicsWorld::Impl::placeStandalone(Collider& c) {
    Collider::Impl& ci = *c.impl();
    // Keeps the object's pose, not the shape's, as that is what refresh compares. With the object
    // unrotated at (10, 0, 0) and a local offset of (0, 1, 0), Bullet gets (10, 1, 0).
    ci.syncedPosition = c.object().position();
    ci.syncedRotation = c.object().rotation();
    const btTransform t = toBt(ci.syncedPosition, ci.syncedRotation) * ci.local;
    ci.standalone->setWorldTransform(t);
    ci.standalone->setInterpolationWorldTransform(t);
    // On the first call there is no handle yet; addCollisionObject computes the bounds then.
    if (ci.standalone->getBroadphaseHandle()) dynamics.updateSingleAabb(ci.standalone.get());
}

void PhysicsWorld::Impl::rebuildCompound(RigidBody& b) {
    RigidBody::Impl& bi = *b.impl();
    // Bullet sorts a body into static or dynamic when it is added, judging by its flags and mass,
    // so the body is taken out before those change and added again at the end.
    if (bi.body->getBroadphaseHandle()) dynamics.removeRigidBody(bi.body.get());
    auto compound = std::make_unique<btCompoundShape>();
    // Children are stored relative to the body: unrotated, a body at x = 5 and a collider at x = 7
    // give a child at x = 2.
    const btTransform bodyInverse = toBt(b.object().position(), b.object().rotation()).inverse();
    const Collider* first = nullptr;
    for (Collider* c : colliders) {
        Collider::Impl& ci = *c->impl();
        if (ci.body != &b || !ci.usable || c->isTrigger()) continue;
        const btTransform at =
            bodyInverse * toBt(c->object().position(), c->object().rotation()) * ci.local;
        compound->addChildShape(at, ci.shape.get());
        // Bullet keeps one friction and one restitution per body, so the collider registered first
        // speaks for them all.
        if (!first) first = c;
    }
    // The body is pointed at the new compound before the move below destroys the old one.
    bi.body->setCollisionShape(compound.get());
    bi.compound = std::move(compound);
    bi.body->setFriction(first ? first->friction : 0.5f);
    bi.body->setRestitution(first ? first->bounciness : 0.f);

    // Otherwise addRigidBody would overwrite a dynamic body's gravity with the world's, and
    // useGravity = false would be lost.
    bi.body->setFlags(bi.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const int flags = bi.body->getCollisionFlags();
    if (b.kinematic()) {
        bi.body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // With mass 0, forces and contacts cannot push the body; it follows its object's pose
        // instead.
        bi.body->setMassProps(0.f, btVector3(0, 0, 0));
        bi.body->setActivationState(DISABLE_DEACTIVATION);
    } else {
        bi.body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        const btCompoundShape& shape = *bi.compound;
        if (shape.getNumChildShapes() == 0) {
            // No collider: the inertia of a half-metre ball, so torques still turn it.
            inertia.setValue(0.1f * b.mass(), 0.1f * b.mass(), 0.1f * b.mass());
        } else if (shape.getNumChildShapes() == 1 &&
                   shape.getChildTransform(0).getOrigin().isZero()) {
            shape.getChildShape(0)->calculateLocalInertia(b.mass(), inertia);
        } else {
            // Bullet takes a compound's inertia from the box around its children. For a ball of
            // radius 0.5 that is mass × (1 + 1) / 12, about 0.167 × mass, against the true 0.4 ×
            // mass × 0.25 = 0.1 × mass.
            shape.calculateLocalInertia(b.mass(), inertia);
        }
        bi.body->setMassProps(b.mass(), inertia);
        // A plain setActivationState is ignored in this state, so a body that stops being
        // kinematic could never sleep without the forced call.
        if (bi.body->getActivationState() == DISABLE_DEACTIVATION)
            bi.body->forceActivationState(ACTIVE_TAG);
    }
    bi.body->updateInertiaTensor();
    // Comes after setMassProps, because Bullet turns this acceleration into a force using the
    // body's current mass.
    bi.body->setGravity(b.useGravity() ? toBt(gravity) : btVector3(0, 0, 0));
    // A factor of 0 cancels torques and contact impulses about that world axis.
    bi.body->setAngularFactor(btVector3(b.rotationFrozen(0) ? 0.f : 1.f,
                                        b.rotationFrozen(1) ? 0.f : 1.f,
                                        b.rotationFrozen(2) ? 0.f : 1.f));
    dynamics.addRigidBody(bi.body.get());
    // A sleeping body might have lost its support with the old shape and would hang in place if
    // not woken.
    bi.body->activate(true);
    bi.shapeDirty = false;
}

void PhysicsWorld::Impl::syncBodyPosesIn() {
    for (RigidBody* b : bodies) {
        RigidBody::Impl& bi = *b->impl();
        if (!bi.inWorld) continue;
        const Vec3 p = b->object().position();
        const Quat q = b->object().rotation();
        // Equal to the last synced pose means nobody moved it; going on would wake every resting
        // body each step.
        if (p == bi.syncedPosition && q == bi.syncedRotation) continue;
        // Moved from code: the body takes the new pose and keeps its velocity.
        bi.body->setWorldTransform(toBt(p, q));
        // A kinematic body keeps its old interpolation transform, from which Bullet works out the
        // velocity it pushes others with. A dynamic one is teleported, with no such velocity.
        if (!b->kinematic()) bi.body->setInterpolationWorldTransform(bi.body->getWorldTransform());
        bi.body->activate(true);
        dynamics.updateSingleAabb(bi.body.get());
        bi.syncedPosition = p;
        bi.syncedRotation = q;
    }
}

// ---------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------
void PhysicsWorld::Impl::applyAccumulated(RigidBody& b) {
    RigidBody::Impl& bi = *b.impl();
    btRigidBody& r = *bi.body;
    // A kinematic body drops its queue, so switching it back to dynamic releases no stored-up
    // push.
    if (b.kinematic()) {
        bi.clearAccumulators();
        return;
    }
    const bool any = bi.force != Vec3(0.f) || bi.impulse != Vec3(0.f) || bi.torque != Vec3(0.f) ||
                     bi.angularAcceleration != Vec3(0.f) || bi.angularImpulse != Vec3(0.f) ||
                     bi.angularVelocityChange != Vec3(0.f);
    // Returning before activate lets a body with nothing queued fall asleep.
    if (!any) return;
    r.activate(true);
    // Bullet clears forces after the step, so a continuous push has to be queued again for each
    // step.
    r.applyCentralForce(toBt(bi.force));
    r.applyCentralImpulse(toBt(bi.impulse));
    btVector3 torque = toBt(bi.torque);
    btVector3 angularImpulse = toBt(bi.angularImpulse);
    if (bi.angularAcceleration != Vec3(0.f) || bi.angularVelocityChange != Vec3(0.f)) {
        // Mass-free modes: times the inertia, in world axes.
        const btMatrix3x3& basis = r.getWorldTransform().getBasis();
        const btVector3 inv = r.getInvInertiaDiagLocal();
        // An inverse of 0 means the axis cannot be turned; it maps to 0 here rather than dividing
        // by zero.
        const btVector3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                                inv.z() > 0 ? 1 / inv.z() : 0);
        auto timesInertia = [&](const Vec3& v) {
            // Turns the vector into body axes, scales it by the inertia there and turns it back. A
            // velocity change of 2 about an axis with inertia 3 becomes an impulse of 6, which
            // Bullet divides by 3 to give 2 again.
            return basis * (inertia * (basis.transpose() * toBt(v)));
        };
        torque += timesInertia(bi.angularAcceleration);
        angularImpulse += timesInertia(bi.angularVelocityChange);
    }
    r.applyTorque(torque);
    r.applyTorqueImpulse(angularImpulse);
    bi.clearAccumulators();
}

void PhysicsWorld::Impl::step(float stepLength) {
    refresh();
    for (RigidBody* b : bodies) {
        RigidBody::Impl& bi = *b->impl();
        if (!bi.inWorld) continue;
        // Damping depends on the step length, so it is worked out again only when that changes or
        // a drag setter has reset dampingStep.
        if (bi.dampingStep != stepLength) {
            bi.body->setDamping(dampingFor(b->linearDrag(), stepLength),
                                dampingFor(b->angularDrag(), stepLength));
            bi.dampingStep = stepLength;
        }
        applyAccumulated(*b);
        // Taken after the queued impulses but before Bullet resolves contacts.
        bi.velocityBefore = bi.body->getLinearVelocity();
    }
    // The step length is passed as both elapsed time and fixed substep, so Bullet runs exactly one
    // substep with no remainder to interpolate.
    dynamics.stepSimulation(stepLength, 1, stepLength);
    writePosesBack();
    collectPairs();
    deliverContacts();
}

void PhysicsWorld::Impl::writePosesBack() {
    for (RigidBody* b : bodies) {
        RigidBody::Impl& bi = *b->impl();
        // Kinematic poses belong to the scene, so they are only ever read from it.
        if (!bi.inWorld || b->kinematic()) continue;
        const btTransform& t = bi.body->getWorldTransform();
        SceneObject& o = b->object();
        o.setPosition(fromBt(t.getOrigin()));
        o.setRotation(fromBt(t.getRotation()));
        // Read back: a parent's transform may round the values.
        bi.syncedPosition = o.position();
        bi.syncedRotation = o.rotation();
    }
}

}  // namespace ember
