#pragma once
// Engine-internal: the Bullet side of the physics components. Only engine
// .cpp files include this; game code sees the component headers alone.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/contact.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace ember {

inline btVector3 toBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 fromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat fromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(const Vec3& p, const Quat& q) {
    return btTransform(toBt(q), toBt(p));
}

bool isFinite(const Vec3& v);

// The highest corner of each cell of a height grid, in the frame of its
// Bullet shape (which centres the grid on its bounds). Particles spend most
// of their flight over the ground but above it; a path that stays above
// every cell under it cannot touch the grid, so it needs no ray test.
struct HeightGridTops {
    int cellsX = 0, cellsZ = 0;
    float perCellX = 1.f, perCellZ = 1.f;  // cells per unit of the shape's frame
    std::vector<float> top;                // cellsX * cellsZ, a row of x per z

    // heights: columns x rows, a row of x per z, as Bullet reads them.
    void build(const std::vector<float>& heights, int columns, int rows, float midHeight,
               const btVector3& scale);
    // Both ends in the shape's frame.
    bool clearAbove(const btVector3& from, const btVector3& to) const;
};

// What a Bullet collision object stands for; its user pointer points here.
struct PhysicsOwner {
    SceneObject* object = nullptr;  // the body's object, or the collider's own
    RigidBody* body = nullptr;      // null for static colliders
    bool trigger = false;
    const HeightGridTops* tops = nullptr;  // height grids only
};

struct RigidBody::Impl {
    PhysicsWorld::Impl* physics = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    PhysicsOwner owner;
    bool inWorld = false;
    bool shapeDirty = true;
    float dampingStep = 0.f;  // the step length the damping was worked out for

    // The pose last written to (or read from) the object; a difference
    // means code moved the object.
    Vec3 syncedPosition{0.f};
    Quat syncedRotation{1.f, 0.f, 0.f, 0.f};

    // Accumulated for the coming step, world axes.
    Vec3 force{0.f};
    Vec3 impulse{0.f};
    Vec3 torque{0.f};
    Vec3 angularAcceleration{0.f};
    Vec3 angularImpulse{0.f};
    Vec3 angularVelocityChange{0.f};
    // Speed going into the step: contacts report the speed of the impact,
    // not what the solver left.
    btVector3 velocityBefore{0, 0, 0};
    // Velocities set before the body exists in Bullet.
    Vec3 velocity{0.f};
    Vec3 angularVelocity{0.f};

    void clearAccumulators();
};

struct Collider::Impl {
    PhysicsWorld::Impl* physics = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;      // mesh colliders
    std::vector<float> heights;                     // terrain colliders: Bullet reads these
    HeightGridTops tops;                            // terrain colliders
    std::unique_ptr<btCollisionObject> standalone;  // static colliders and triggers
    PhysicsOwner owner;
    RigidBody* body = nullptr;      // the body this collider belongs to, if any
    SceneObject* parent = nullptr;  // seen at the last placement, to notice re-parenting
    btTransform local;  // shape placement in its object's frame (centre, terrain offset)
    bool dirty = true;
    bool active = false;
    bool usable = false;  // a shape could be built
    Vec3 syncedPosition{0.f};
    Quat syncedRotation{1.f, 0.f, 0.f, 0.f};
};

// A collision object found near a particle's path.
struct SegmentCandidate {
    const btCollisionObject* object = nullptr;
    btVector3 aabbMin, aabbMax;
    const HeightGridTops* tops = nullptr;  // height grids: with the world-to-shape pose
    btTransform toShape;
};

struct SegmentHit {
    SceneObject* object = nullptr;
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float fraction = 1.f;
};

struct PhysicsWorld::Impl {
    explicit Impl(World& world);
    ~Impl();

    // Bullet lays out and touches its default pools (4,096 contact manifolds
    // and as many collision algorithms, about 4 MB) when the world is made,
    // at every start; a level's bodies touch a handful of things at once, and
    // Bullet allocates past the pools should they ever run out.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }

    World& world;
    btDefaultCollisionConfiguration configuration{poolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    Vec3 gravity{0.f, -9.81f, 0.f};

    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    bool structureDirty = true;

    // --- membership ---
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void markDirty() { structureDirty = true; }

    // Brings Bullet up to date with the scene: activation, ownership,
    // shapes, and poses changed from code.
    void refresh();

    void step(float stepLength);

    // --- queries ---
    void gatherCandidates(const Vec3& min, const Vec3& max, uint32_t layerMask,
                          const SceneObject* ignore, std::vector<SegmentCandidate>& out);
    bool segmentHit(const SegmentCandidate& c, const btVector3& from, const btVector3& to,
                    SegmentHit& hit) const;

    // --- contacts ---
    struct Pair {
        uint64_t idA = 0, idB = 0;  // idA < idB
        bool trigger = false;
        Ref<SceneObject> a, b;
        Contact seenByA;  // other, point, normal towards A, relative speed
        bool operator<(const Pair& o) const {
            return idA != o.idA ? idA < o.idA : idB != o.idB ? idB < o.idB : trigger < o.trigger;
        }
        bool sameAs(const Pair& o) const {
            return idA == o.idA && idB == o.idB && trigger == o.trigger;
        }
    };
    std::vector<Pair> touching, previous;
    std::vector<const Pair*> ended, begun;
    void collectPairs();
    void deliverContacts();

  private:
    void refreshBody(RigidBody& b);
    void refreshCollider(Collider& c);
    void assignOwners();
    void placeStandalone(Collider& c);
    void rebuildCompound(RigidBody& b);
    void detachStandalone(Collider& c);
    void syncBodyPosesIn();
    void applyAccumulated(RigidBody& b);
    void writePosesBack();
};

// Builds the Bullet shape for a collider at the given scale; false (with a
// log line) when the collider cannot have one.
bool buildColliderShape(Collider& c, const Vec3& scale);

}  // namespace ember
