#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/physics_internal.h"

namespace ember {
namespace {

// Particles never hit the body (or object) that carries their emitter:
// a hose starts inside its helicopter.
const SceneObject* carrierOf(const ParticleEmitter& e) {
    for (const SceneObject* o = &e.object(); o; o = o->parent())
        if (o->get<RigidBody>()) return o;
    return &e.object();
}

bool overlaps(const SegmentCandidate& c, const btVector3& lo, const btVector3& hi) {
    return lo.x() <= c.aabbMax.x() && hi.x() >= c.aabbMin.x() && lo.y() <= c.aabbMax.y() &&
           hi.y() >= c.aabbMin.y() && lo.z() <= c.aabbMax.z() && hi.z() >= c.aabbMin.z();
}

template <class F>
void eachListener(SceneObject& object, F&& call) {
    if (object.destroyPending()) return;
    for (size_t i = 0; i < object.components().size(); ++i) {
        Behaviour* b = asBehaviour(object.components()[i].get());
        if (b && b->created() && b->isActiveAndEnabled()) call(*b);
    }
}

}  // namespace

ParticleSystem::ParticleSystem(World& world) : Subsystem(world) {}
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::add(ParticleEmitter& e) {
    emitters_.push_back(&e);
}

void ParticleSystem::remove(ParticleEmitter& e) {
    emitters_.erase(std::remove(emitters_.begin(), emitters_.end(), &e), emitters_.end());
}

void ParticleSystem::fixedStep(float stepLength) {
    PhysicsWorld* physics = world().findSubsystem<PhysicsWorld>();
    hits_.clear();
    for (ParticleEmitter* e : emitters_) {
        // Polled as well as notified: a component built inside a deferred
        // scene build only hears about later changes.
        e->setLive(e->isActiveAndEnabled());
        if (!e->live_) continue;
        e->simulate(stepLength);
        if (physics && e->settings.collides && !e->particles_.empty()) collide(*e, *physics);
    }
    deliverHits();
}

int ParticleSystem::Grid::cellOf(float v, float origin, float toCell) const {
    const float at = (v - origin) * toCell;
    return at <= 0.f ? 0 : at >= float(cells - 1) ? cells - 1 : int(at);
}

// A grid of about two cells a side per square root of the candidates: each
// particle then looks at the few candidates near its path, so the pass
// grows with the particles rather than with particles times colliders.
// A candidate spanning many cells (the ground) is listed in each.
void ParticleSystem::binCandidates(const Vec3& lo, const Vec3& hi) {
    constexpr int kMaxCellsPerSide = 32;
    const int wanted = int(std::ceil(std::sqrt(double(candidates_.size())))) * 2;
    // A handful of candidates is cheaper to test than to bin.
    constexpr size_t kWorthBinning = 8;
    grid_.cells = candidates_.size() > kWorthBinning ? std::clamp(wanted, 1, kMaxCellsPerSide) : 1;
    const float width = hi.x - lo.x, depth = hi.z - lo.z;
    if (!(width > 1e-3f) || !(depth > 1e-3f)) grid_.cells = 1;
    grid_.x0 = lo.x;
    grid_.z0 = lo.z;
    grid_.toCellX = grid_.cells > 1 ? float(grid_.cells) / width : 0.f;
    grid_.toCellZ = grid_.cells > 1 ? float(grid_.cells) / depth : 0.f;

    const size_t cellCount = size_t(grid_.cells) * size_t(grid_.cells);
    cellStart_.assign(cellCount + 1, 0);
    spans_.resize(candidates_.size());
    for (size_t k = 0; k < candidates_.size(); ++k) {
        const SegmentCandidate& c = candidates_[k];
        spans_[k] = {grid_.cellOf(c.aabbMin.x(), grid_.x0, grid_.toCellX),
                     grid_.cellOf(c.aabbMax.x(), grid_.x0, grid_.toCellX),
                     grid_.cellOf(c.aabbMin.z(), grid_.z0, grid_.toCellZ),
                     grid_.cellOf(c.aabbMax.z(), grid_.z0, grid_.toCellZ)};
    }
    auto eachCell = [&](const CellSpan& s, auto&& each) {
        for (int z = s.z0; z <= s.z1; ++z)
            for (int x = s.x0; x <= s.x1; ++x) each(size_t(z) * size_t(grid_.cells) + size_t(x));
    };
    for (const CellSpan& s : spans_) eachCell(s, [&](size_t cell) { ++cellStart_[cell + 1]; });
    for (size_t i = 0; i < cellCount; ++i) cellStart_[i + 1] += cellStart_[i];
    cellItems_.resize(cellStart_[cellCount]);
    cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (uint32_t k = 0; k < uint32_t(spans_.size()); ++k)
        eachCell(spans_[k], [&](size_t cell) { cellItems_[cellFill_[cell]++] = k; });
}

void ParticleSystem::collide(ParticleEmitter& e, PhysicsWorld& physics) {
    auto& particles = e.particles_;
    auto& starts = e.starts_;
    Vec3 lo = e.pathMin_, hi = e.pathMax_;
    if (!e.pathBoundsFresh_) {
        lo = hi = starts[0];
        for (size_t i = 0; i < particles.size(); ++i) {
            lo = glm::min(lo, glm::min(starts[i], particles[i].position));
            hi = glm::max(hi, glm::max(starts[i], particles[i].position));
        }
    }
    PhysicsWorld::Impl& world = physics.impl();
    world.gatherCandidates(lo, hi, e.settings.collisionMask, carrierOf(e), candidates_);
    if (candidates_.empty()) return;
    binCandidates(lo, hi);

    const bool bounce = e.settings.onHit == ParticleHit::bounce;
    const size_t side = size_t(grid_.cells);
    size_t kept = 0;
    // A hit kills or bounces particle i; one that lives on moves down to
    // the next kept place.
    auto settle = [&](size_t i, const SegmentHit& hit) {
        if (hit.object) {
            ++e.contacts_;
            hits_.push_back(Hit{&e.object(), hit.object});
            if (!bounce) return;
            Particle& p = particles[i];
            e.bounceOff(p, hit.normal);
            p.position = hit.point + hit.normal * 0.01f;
        }
        if (kept != i) {
            particles[kept] = particles[i];
            starts[kept] = starts[i];
        }
        ++kept;
    };
    for (size_t i = 0; i < particles.size(); ++i) {
        // Read and written in place: a whole-particle copy through the stack
        // stalled on store forwarding once per particle.
        const btVector3 from = toBt(starts[i]), to = toBt(particles[i].position);
        btVector3 segLo = from, segHi = from;
        segLo.setMin(to);
        segHi.setMax(to);
        SegmentHit hit;
        if (side == 1) {
            // One cell holds every candidate once.
            for (const SegmentCandidate& c : candidates_)
                if (overlaps(c, segLo, segHi)) world.segmentHit(c, from, to, hit);
            settle(i, hit);
            continue;
        }
        const int x0 = grid_.cellOf(segLo.x(), grid_.x0, grid_.toCellX);
        const int x1 = grid_.cellOf(segHi.x(), grid_.x0, grid_.toCellX);
        const int z0 = grid_.cellOf(segLo.z(), grid_.z0, grid_.toCellZ);
        const int z1 = grid_.cellOf(segHi.z(), grid_.z0, grid_.toCellZ);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const size_t cell = size_t(z) * side + size_t(x);
                for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                    const uint32_t item = cellItems_[k];
                    // A candidate under several of the path's cells is
                    // tested in the first of them only.
                    const CellSpan& span = spans_[item];
                    if (x != std::max(x0, span.x0) || z != std::max(z0, span.z0)) continue;
                    const SegmentCandidate& c = candidates_[item];
                    if (overlaps(c, segLo, segHi)) world.segmentHit(c, from, to, hit);
                }
            }
        }
        settle(i, hit);
    }
    particles.resize(kept);
    starts.resize(kept);
}

void ParticleSystem::deliverHits() {
    // After every emitter has moved: a listener may stop or move emitters.
    for (const Hit& h : hits_) {
        eachListener(*h.emitter, [&](Behaviour& b) { b.onParticleContact(*h.other); });
        eachListener(*h.other, [&](Behaviour& b) { b.onParticleContact(*h.emitter); });
    }
}

}  // namespace ember
