#pragma once
// A particle emitter. Particles leave the object's position along its
// forward axis inside a spread cone, fall with a share of gravity, and, when
// collision is on, die on touching a collider: the emitter's behaviours get
// onParticleContact(hitObject) and the hit object's behaviours get
// onParticleContact(emitterObject).
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ember {

struct Particle {
    Vec3 position{0.f};
    Vec3 velocity{0.f};
    float age = 0.f;
    float lifetime = 1.f;
};

// What a colliding particle does when it touches a collider.
enum class ParticleHit { kill, bounce };

struct EmitterSettings {
    float rate = 10.f;         // particles per second while emitting
    int burst = 0;             // particles released at once on play()
    float lifetime = 2.f;      // seconds
    float startSpeed = 5.f;    // along forward
    float spreadAngle = 10.f;  // half-angle of the cone, degrees
    float gravityFactor = 1.f;
    float startSize = 0.2f;
    float endSize = 0.2f;
    Vec4 startColour{1.f};
    Vec4 endColour{1.f, 1.f, 1.f, 0.f};
    int maxParticles = 500;
    bool looping = true;  // false: emits for `duration` then stops
    float duration = 1.f;
    bool playOnAwake = false;
    bool collides = false;
    uint32_t collisionMask = ~0u;  // layers the particles collide with
    ParticleHit onHit = ParticleHit::kill;
    float bounce = 0.5f;           // share of the speed into the surface kept by a bounce
    float bounceFriction = 0.f;    // share of the speed along the surface a bounce takes away
    float bounceSpread = 0.f;      // half-angle of the cone a bounce scatters into, degrees
    bool inheritVelocity = false;  // add the emitter's movement to new particles
    bool additive = false;         // drawn glowing (fire) rather than blended (smoke, water)
    // Above 0, each particle is drawn as a streak back along the path it
    // flew in the last this many seconds (a jet of water), not as a puff.
    float streak = 0.f;
    // And a streak runs on into the particle emitted after it when that one
    // is within this many metres and flying alike: the stream is
    // drawn as one unbroken ribbon.
    float streakJoin = 0.f;
};

// An emitter's complete definition is its settings, given when it is added:
//   object.add<ParticleEmitter>(EmitterSettings{.rate = 60, .playOnAwake = true});
// One that plays on awake starts when it joins the scene active (or later
// becomes active), whether the game runs or is paused. The settings may be
// changed as the game plays.
class ParticleEmitter : public ComponentOf<ParticleEmitter> {
  public:
    explicit ParticleEmitter(const EmitterSettings& settings = {});
    ParticleEmitter(const ParticleEmitter& other);
    ~ParticleEmitter() override;

    EmitterSettings settings;

    void play();   // start emitting
    void stop();   // stop emitting; live particles finish their lives
    void clear();  // remove every live particle
    bool isEmitting() const { return emitting_; }
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    void emit(int count);  // a fixed count at once
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    uint64_t contactCount() const { return contacts_; }

    // Particles subsystem side.
    void simulate(float dt);
    float sizeAt(const Particle& p) const;
    Vec4 colourAt(const Particle& p) const;

  protected:
    void onAttach() override;
    void onDetach() override;
    void onActiveChanged(bool active) override;

  private:
    friend class ParticleSystem;
    void spawn(int count);
    void setLive(bool live);  // the emitter became active (or stopped being so)
    float random01();
    Vec3 randomDirection(float cosSpread);
    // A bounce off a surface with the given normal: the splash's scatter.
    void bounceOff(Particle& p, const Vec3& normal);
    std::vector<Particle> particles_;
    std::vector<Vec3> starts_;  // where each particle was at the start of the last step
    // The box round every path of the last step, worked out while the
    // particles move; stale once particles are added outside a step.
    Vec3 pathMin_{0.f}, pathMax_{0.f};
    bool pathBoundsFresh_ = false;
    Vec3 inheritedVelocity_{0.f};
    bool live_ = false;
    bool hasLastPosition_ = false;
    bool emitting_ = false;
    float emitDebt_ = 0.f;
    float playTime_ = 0.f;
    uint32_t randomState_ = 0x9e3779b9u;
    uint64_t contacts_ = 0;
    Vec3 lastPosition_{0.f};
};

}  // namespace ember
