#pragma once
// The physics subsystem: one Bullet world stepped once per fixed step, with
// contact and trigger notifications delivered after the step, ordered by
// object id.
#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/subsystem.h"

namespace ember {

class SceneObject;

struct RaycastHit {
    SceneObject* object = nullptr;  // valid during the frame of the query
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
};

class PhysicsWorld : public Subsystem {
  public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    int order() const override { return int(SubsystemOrder::physics); }

    void setGravity(const Vec3& g);
    Vec3 gravity() const;

    // layerMask: bit n selects objects on layer n. Triggers are skipped.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = ~0u) const;
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                    RaycastHit& hit, uint32_t layerMask = ~0u) const;

    void fixedStep(float stepLength) override;

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace ember
