// Ray and sphere casts against the world, and the short segment tests the
// particle system runs against candidates it found in the broadphase.
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_internal.h"

namespace ember {
namespace {

// Answers casts in two ways. raycast and sphereCast validate their input, refresh Bullet from the
// scene and ask the whole world for the closest hit. For many short segments, gatherCandidates
// collects the objects in a box once and segmentHit then tests a segment against one candidate at
// a time, keeping the nearest; neither refreshes, so Bullet must already be up to date. All of
// them filter through collidesOnLayers, which rejects triggers, objects without an owner and
// layers outside 0 to 31, where the shift would be invalid; layer 3 needs mask bit 8.
bool collidesOnLayers(const btCollisionObject* o, uint32_t layerMask) {
    const auto* owner = static_cast<const PhysicsOwner*>(o->getUserPointer());
    if (!owner || owner->trigger) return false;
    const int layer = owner->object->layer();
    return layer >= 0 && layer < 32 && (layerMask & (1u << layer)) != 0;
}

// Replaces Bullet's own group filter with the layer mask. Filtering happens before an object is
// tested, so an excluded one cannot hide another behind it.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask)
        : ClosestRayResultCallback(from, to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return collidesOnLayers(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                layerMask);
    }
    uint32_t layerMask;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, uint32_t mask)
        : ClosestConvexResultCallback(from, to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return collidesOnLayers(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                                layerMask);
    }
    uint32_t layerMask;
};

// Copies what segmentHit needs out of the broadphase. The list holds raw object pointers and poses
// as they were at this moment, so it is stale once an object moves or is removed.
struct CandidateCallback : btBroadphaseAabbCallback {
    CandidateCallback(uint32_t mask, const SceneObject* skip, std::vector<SegmentCandidate>& list)
        : layerMask(mask), ignore(skip), out(list) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!collidesOnLayers(o, layerMask)) return true;
        // The owner is known to be non-null here because collidesOnLayers has just checked it.
        if (static_cast<const PhysicsOwner*>(o->getUserPointer())->object == ignore) return true;
        SegmentCandidate& c = out.emplace_back();
        c.object = o;
        c.aabbMin = proxy->m_aabbMin;
        c.aabbMax = proxy->m_aabbMax;
        c.tops = static_cast<const PhysicsOwner*>(o->getUserPointer())->tops;
        // Inverted once per candidate instead of once per segment, and only for height grids, the
        // one case that reads it.
        if (c.tops) c.toShape = o->getWorldTransform().inverse();
        return true;
    }
    uint32_t layerMask;
    const SceneObject* ignore;
    std::vector<SegmentCandidate>& out;
};

// Direction and distance of a cast, or false (with a log line) when the
// caller asked for something that is not a cast.
bool castInput(const char* what, const Vec3& origin, const Vec3& direction, float& maxDistance,
               Vec3& unit) {
    // A NaN length fails the "greater than zero" test below, as a zero one does.
    const float length = glm::length(direction);
    if (!isFinite(origin) || !isFinite(direction) || !(length > 0.f) || std::isnan(maxDistance)) {
        logError(what, ": origin and direction must be finite and the direction non-zero");
        return false;
    }
    // A distance of zero or less is a plain miss, without a log line.
    if (maxDistance <= 0.f) return false;
    // Written back through the reference, because callers multiply the hit fraction by this same
    // limited distance.
    maxDistance = std::min(maxDistance, 1.0e6f);  // "as far as it goes" stays finite for Bullet
    unit = direction / length;
    return true;
}

// Expects an object that passed collidesOnLayers, since the owner is not checked again.
SceneObject* objectOf(const btCollisionObject* o) {
    return static_cast<const PhysicsOwner*>(o->getUserPointer())->object;
}

}  // namespace

// The hit is written only when the result is true.
bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit& hit, uint32_t layerMask) const {
    Vec3 unit;
    if (!castInput("raycast", origin, direction, maxDistance, unit)) return false;
    // Brings in poses and shapes changed from code since the last step, so the cast sees the scene
    // as it is now.
    impl_->refresh();
    const btVector3 from = toBt(origin), to = toBt(origin + unit * maxDistance);
    RayCallback cb(from, to, layerMask);
    impl_->dynamics.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.object = objectOf(cb.m_collisionObject);
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(fromBt(cb.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along the cast: 0.25 of 40 units is 10.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                              float maxDistance, RaycastHit& hit, uint32_t layerMask) const {
    Vec3 unit;
    if (!castInput("sphere cast", origin, direction, maxDistance, unit)) return false;
    if (!std::isfinite(radius) || radius <= 0.f) {
        logError("sphere cast: radius ", radius, " must be positive");
        return false;
    }
    impl_->refresh();
    const btVector3 from = toBt(origin), to = toBt(origin + unit * maxDistance);
    SweepCallback cb(from, to, layerMask);
    btSphereShape sphere(radius);
    btTransform start(btQuaternion::getIdentity(), from), end(btQuaternion::getIdentity(), to);
    impl_->dynamics.convexSweepTest(&sphere, start, end, cb);
    if (!cb.hasHit()) return false;
    hit.object = objectOf(cb.m_hitCollisionObject);
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(fromBt(cb.m_hitNormalWorld));
    // This is how far the sphere's centre travels, not the distance to the touched point: radius
    // 0.5 towards a wall 10 units ahead gives about 9.5.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return true;
}

// Compares bounding boxes only, so a candidate may still be missed by every segment. Earlier
// contents of the list are discarded.
void PhysicsWorld::Impl::gatherCandidates(const Vec3& min, const Vec3& max, uint32_t layerMask,
                                          const SceneObject* ignore,
                                          std::vector<SegmentCandidate>& out) {
    out.clear();
    CandidateCallback cb(layerMask, ignore, out);
    broadphase.aabbTest(toBt(min), toBt(max), cb);
}

// The hit carries the best result so far, so pass the same one for each candidate of a segment,
// with its fraction starting at 1. If it holds 0.4 and this object is struck at 0.6, the result is
// false and the hit stays unchanged.
bool PhysicsWorld::Impl::segmentHit(const SegmentCandidate& c, const btVector3& from,
                                    const btVector3& to, SegmentHit& hit) const {
    // The stored tops are in the grid's own frame, so both ends are moved there first.
    if (c.tops && c.tops->clearAbove(c.toShape(from), c.toShape(to))) return false;
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    const btTransform start(btQuaternion::getIdentity(), from),
        end(btQuaternion::getIdentity(), to);
    auto* object = const_cast<btCollisionObject*>(c.object);
    // Tests this object alone, without a broadphase search; layers and triggers were filtered when
    // the candidate was gathered.
    btCollisionWorld::rayTestSingle(start, end, object, object->getCollisionShape(),
                                    object->getWorldTransform(), cb);
    if (!cb.hasHit() || cb.m_closestHitFraction >= hit.fraction) return false;
    hit.object = objectOf(c.object);
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld.normalized());
    hit.fraction = cb.m_closestHitFraction;
    return true;
}

}  // namespace ember
