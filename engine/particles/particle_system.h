#pragma once
// The particles subsystem: steps every active emitter once per fixed step,
// after physics, tests colliding particles against the physics world and
// reports particle contacts once the step is done.
#include <vector>

#include "engine/core/subsystem.h"

namespace ember {

class ParticleEmitter;
class PhysicsWorld;
class SceneObject;
struct SegmentCandidate;

class ParticleSystem : public Subsystem {
  public:
    explicit ParticleSystem(World& world);
    ~ParticleSystem() override;
    int order() const override { return int(SubsystemOrder::particles); }

    void fixedStep(float stepLength) override;

    void add(ParticleEmitter& e);
    void remove(ParticleEmitter& e);
    // In the order they joined (the renderer draws them from here).
    const std::vector<ParticleEmitter*>& emitters() const { return emitters_; }

  private:
    struct Hit {
        SceneObject* emitter;
        SceneObject* other;
    };
    void collide(ParticleEmitter& e, PhysicsWorld& physics);
    void deliverHits();

    std::vector<ParticleEmitter*> emitters_;
    std::vector<Hit> hits_;
    std::vector<SegmentCandidate> candidates_;
};

}  // namespace ember
