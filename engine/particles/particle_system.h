#pragma once
// The particles subsystem: steps every active emitter once per fixed step,
// after physics, tests colliding particles against the physics world and
// reports particle contacts once the step is done.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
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
    void binCandidates(const Vec3& lo, const Vec3& hi);
    void deliverHits();

    std::vector<ParticleEmitter*> emitters_;
    std::vector<Hit> hits_;
    std::vector<SegmentCandidate> candidates_;
    // The candidates binned on a grid over the ground plan of the particles'
    // paths: cell c holds cellItems_[cellStart_[c] .. cellStart_[c + 1]).
    struct Grid {
        float x0 = 0.f, z0 = 0.f, toCellX = 0.f, toCellZ = 0.f;
        int cells = 1;  // per side
        int cellOf(float v, float origin, float toCell) const;
    };
    Grid grid_;
    std::vector<uint32_t> cellStart_, cellFill_, cellItems_;
    struct CellSpan {
        int x0, x1, z0, z1;
    };
    std::vector<CellSpan> spans_;  // each candidate's cells
};

}  // namespace ember
