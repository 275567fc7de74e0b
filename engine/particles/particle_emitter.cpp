#include "engine/particles/particle_emitter.h"

#include <cmath>
#include <limits>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics_world.h"

namespace ember {
namespace {

constexpr Vec3 kDefaultGravity{0.f, -9.81f, 0.f};

float safeNonNegative(float v) {
    return std::isfinite(v) && v > 0.f ? v : 0.f;
}

}  // namespace

ParticleEmitter::ParticleEmitter(const EmitterSettings& settings) : settings(settings) {}

// A copy takes the settings; its particles and its clock start afresh.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : ComponentOf(other), settings(other.settings) {}

ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::onAttach() {
    world().subsystem<ParticleSystem>().add(*this);
    // Each emitter its own sequence, the same from run to run.
    randomState_ ^= uint32_t(object().id() * 0x85ebca6bu) | 1u;
    setLive(isActiveAndEnabled());
}

void ParticleEmitter::onDetach() {
    if (auto* system = world().findSubsystem<ParticleSystem>()) system->remove(*this);
}

void ParticleEmitter::onActiveChanged(bool active) {
    setLive(active);
}

void ParticleEmitter::setLive(bool live) {
    if (live == live_) return;
    live_ = live;
    if (!live) {
        stop();
        clear();
        return;
    }
    hasLastPosition_ = false;
    if (settings.playOnAwake) play();
}

void ParticleEmitter::play() {
    if (emitting_) return;
    emitting_ = true;
    playTime_ = 0.f;
    emitDebt_ = 0.f;
    if (settings.burst > 0) spawn(settings.burst);
}

void ParticleEmitter::stop() {
    emitting_ = false;
}

void ParticleEmitter::clear() {
    particles_.clear();
    starts_.clear();
}

void ParticleEmitter::emit(int count) {
    if (count > 0) spawn(count);
}

float ParticleEmitter::random01() {
    uint32_t x = randomState_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    randomState_ = x;
    return float(x >> 8) * (1.f / 16777216.f);
}

// Uniform over the spherical cap around forward (+z) within the spread.
Vec3 ParticleEmitter::randomDirection(float cosSpread) {
    const float cosTheta = 1.f - random01() * (1.f - cosSpread);
    const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    const float phi = 6.28318530718f * random01();
    return Vec3(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
}

void ParticleEmitter::spawn(int count) {
    const int cap = std::max(settings.maxParticles, 0);
    count = std::min(count, cap - int(particles_.size()));
    if (count <= 0) return;
    pathBoundsFresh_ = false;
    // Storage for the whole budget at once: no allocation per particle.
    particles_.reserve(size_t(cap));
    starts_.reserve(size_t(cap));
    const Vec3 origin = object().position();
    const Quat rotation = object().rotation();
    const float speed = std::isfinite(settings.startSpeed) ? settings.startSpeed : 0.f;
    const float lifetime = safeNonNegative(settings.lifetime);
    const float spread = glm::radians(
        clamp(std::isfinite(settings.spreadAngle) ? settings.spreadAngle : 0.f, 0.f, 180.f));
    const float cosSpread = std::cos(spread);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = rotation * randomDirection(cosSpread) * speed + inheritedVelocity_;
        p.lifetime = lifetime;
        particles_.push_back(p);
        starts_.push_back(origin);
    }
}

// The speed into the surface comes back as `bounce` of itself, the speed
// along it loses `bounceFriction`, and the result is turned at random
// within `bounceSpread`, never back into the surface: water hitting a roof
// splashes up and out in drops rather than sliding off as a sheet.
void ParticleEmitter::bounceOff(Particle& p, const Vec3& normal) {
    const float into = glm::dot(p.velocity, normal);
    if (into < 0.f) {
        const float kept = 1.f - clamp01(settings.bounceFriction);
        if (kept < 1.f)
            p.velocity = (p.velocity - into * normal) * kept - settings.bounce * into * normal;
        else
            p.velocity -= (1.f + settings.bounce) * into * normal;
    }
    if (!(settings.bounceSpread > 0.f)) return;
    const float speed = glm::length(p.velocity);
    if (!(speed > 1e-6f)) return;
    // A frame around the bounced direction, to turn the cone's +z onto it.
    const Vec3 z = p.velocity / speed;
    const Vec3 x = glm::normalize(std::abs(z.y) < 0.9f ? glm::cross(Vec3(0.f, 1.f, 0.f), z)
                                                       : glm::cross(Vec3(1.f, 0.f, 0.f), z));
    const Vec3 y = glm::cross(z, x);
    const float spread = glm::radians(clamp(settings.bounceSpread, 0.f, 90.f));
    const Vec3 d = randomDirection(std::cos(spread));
    Vec3 out = x * d.x + y * d.y + z * d.z;
    const float back = glm::dot(out, normal);
    if (back < 0.f) out -= 2.f * back * normal;
    p.velocity = out * speed;
}

namespace {
// One step of flight: the fall (gravity times the factor, times dt) first.
void fly(Particle& p, const Vec3& fall, float dt) {
    p.velocity += fall;
    p.position += p.velocity * dt;
}
}  // namespace

void ParticleEmitter::simulate(float dt) {
    pathBoundsFresh_ = false;
    if (!(dt > 0.f)) return;
    const Vec3 here = object().position();
    inheritedVelocity_ =
        settings.inheritVelocity && hasLastPosition_ ? (here - lastPosition_) / dt : Vec3(0.f);
    lastPosition_ = here;
    hasLastPosition_ = true;

    const auto* physics = world().findSubsystem<PhysicsWorld>();
    const float factor = std::isfinite(settings.gravityFactor) ? settings.gravityFactor : 0.f;
    const Vec3 fall = (physics ? physics->gravity() : kDefaultGravity) * factor * dt;

    // Age and move in one pass, keeping the order (the renderer and the
    // tests see a stable list). Each particle is read whole before it is
    // written, so no load waits on a store still in flight. The bounds of
    // the paths come along for the collision pass.
    starts_.resize(particles_.size());
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        const Vec3 start = p.position;
        starts_[kept] = start;
        fly(p, fall, dt);
        lo = glm::min(lo, glm::min(start, p.position));
        hi = glm::max(hi, glm::max(start, p.position));
        particles_[kept++] = p;
    }
    particles_.resize(kept);
    starts_.resize(kept);

    if (emitting_) {
        // A run of fixed length emits exactly rate × duration.
        const float remaining =
            settings.looping ? dt : std::max(0.f, settings.duration - playTime_);
        playTime_ += dt;
        emitDebt_ += safeNonNegative(settings.rate) * std::min(dt, remaining);
        if (!settings.looping && settings.duration - playTime_ < 1e-5f) emitting_ = false;
        const int due = int(emitDebt_ + 1e-4f);
        emitDebt_ = std::max(0.f, emitDebt_ - float(due));
        spawn(due);
        // Newborns fly their first step too.
        for (size_t i = kept; i < particles_.size(); ++i) {
            const Vec3 start = particles_[i].position;
            starts_[i] = start;
            fly(particles_[i], fall, dt);
            lo = glm::min(lo, glm::min(start, particles_[i].position));
            hi = glm::max(hi, glm::max(start, particles_[i].position));
        }
    }
    pathMin_ = lo;
    pathMax_ = hi;
    pathBoundsFresh_ = !particles_.empty();
}

float ParticleEmitter::sizeAt(const Particle& p) const {
    const float t = p.lifetime > 0.f ? p.age / p.lifetime : 1.f;
    return blend(settings.startSize, settings.endSize, t);
}

Vec4 ParticleEmitter::colourAt(const Particle& p) const {
    const float t = clamp01(p.lifetime > 0.f ? p.age / p.lifetime : 1.f);
    return settings.startColour + (settings.endColour - settings.startColour) * t;
}

}  // namespace ember
