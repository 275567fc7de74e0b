#include "engine/particles/particle_system.h"

#include <algorithm>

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
        auto* b = dynamic_cast<Behaviour*>(object.components()[i].get());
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

void ParticleSystem::collide(ParticleEmitter& e, PhysicsWorld& physics) {
    auto& particles = e.particles_;
    auto& starts = e.starts_;
    Vec3 lo = starts[0], hi = starts[0];
    for (size_t i = 0; i < particles.size(); ++i) {
        lo = glm::min(lo, glm::min(starts[i], particles[i].position));
        hi = glm::max(hi, glm::max(starts[i], particles[i].position));
    }
    PhysicsWorld::Impl& world = physics.impl();
    world.gatherCandidates(lo, hi, e.settings.collisionMask, carrierOf(e), candidates_);
    if (candidates_.empty()) return;

    const bool bounce = e.settings.onHit == ParticleHit::bounce;
    size_t kept = 0;
    for (size_t i = 0; i < particles.size(); ++i) {
        Particle p = particles[i];
        const btVector3 from = toBt(starts[i]), to = toBt(p.position);
        btVector3 segLo = from, segHi = from;
        segLo.setMin(to);
        segHi.setMax(to);
        SegmentHit hit;
        for (const SegmentCandidate& c : candidates_)
            if (overlaps(c, segLo, segHi)) world.segmentHit(c, from, to, hit);
        if (hit.object) {
            ++e.contacts_;
            hits_.push_back(Hit{&e.object(), hit.object});
            if (!bounce) continue;
            const float into = glm::dot(p.velocity, hit.normal);
            if (into < 0.f) p.velocity -= (1.f + e.settings.bounce) * into * hit.normal;
            p.position = hit.point + hit.normal * 0.01f;
        }
        particles[kept] = p;
        starts[kept] = starts[i];
        ++kept;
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
