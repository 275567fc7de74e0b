#include "game/scenes/fire_effects.h"

#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "game/scenes/helicopter_model.h"

namespace ember {
namespace {

struct FlameLook {
    float rate, size, speed, spread;
};

SceneObject& emitterObject(World& world, SceneObject& parent, const char* name, Vec3 at) {
    SceneObject& o = world.create(name, &parent);
    o.setLocalPosition(at);
    o.setLocalEulerAngles({-90.f, 0.f, 0.f});  // forward points up
    return o;
}

ParticleEmitter& flames(World& world, SceneObject& parent, const char* name, Vec3 at,
                        const FlameLook& look, bool burning) {
    SceneObject& o = emitterObject(world, parent, name, at);
    auto& e = o.add<ParticleEmitter>();
    EmitterSettings& s = e.settings;
    s.rate = look.rate;
    s.lifetime = 1.1f;
    s.startSpeed = look.speed;
    s.spreadAngle = look.spread;
    s.gravityFactor = -0.25f;  // hot gas rises
    s.startSize = look.size;
    s.endSize = look.size * 0.35f;
    s.startColour = {1.f, 0.82f, 0.3f, 1.f};
    s.endColour = {0.9f, 0.18f, 0.02f, 0.f};
    s.maxParticles = 260;
    s.looping = true;
    s.playOnAwake = burning;
    s.additive = true;

    SceneObject& smokeObject = emitterObject(world, o, "Smoke", Vec3(0.f, 0.f, 1.5f));
    smokeObject.setLocalEulerAngles(Vec3(0.f));
    auto& smoke = smokeObject.add<ParticleEmitter>();
    EmitterSettings& m = smoke.settings;
    m.rate = look.rate * 0.25f;
    m.lifetime = 5.f;
    m.startSpeed = look.speed * 0.6f;
    m.spreadAngle = look.spread * 0.8f;
    m.gravityFactor = -0.08f;
    m.startSize = look.size * 1.2f;
    m.endSize = look.size * 4.f;
    m.startColour = {0.22f, 0.2f, 0.19f, 0.75f};
    m.endColour = {0.5f, 0.5f, 0.52f, 0.f};
    m.maxParticles = 200;
    m.playOnAwake = true;
    if (!burning) o.setActive(false);
    return e;
}

}  // namespace

FireEmitters buildFireEmitters(World& world, SceneObject& site, Vec3 siteSize) {
    const Vec3 roof(0.f, siteSize.y * 0.75f, 0.f);
    const float width = std::max(siteSize.x, siteSize.z);
    FireEmitters f;
    f.full = &flames(world, site, "FullFire", roof, {90.f, width * 0.28f, 5.f, 28.f}, true);
    f.reduced = &flames(world, site, "ReducedFire", roof, {45.f, width * 0.2f, 4.f, 22.f}, false);
    f.last = &flames(world, site, "LastFlames", roof, {18.f, width * 0.13f, 3.f, 16.f}, false);
    return f;
}

// Two streams of heavy drops carry the water: each one that lands on the site
// counts towards the meter. A fine mist around them only shows the spray
// (it is not tagged as water), so the look and the pace of a rescue can be
// tuned apart.
std::vector<ParticleEmitter*> buildHoseEmitters(World& world, SceneObject& nozzle,
                                                const FlightSetup& flight) {
    std::vector<ParticleEmitter*> hose;
    auto stream = [&](const char* name, float side, float rate) -> EmitterSettings& {
        SceneObject& o = world.create(name, &nozzle);
        o.setLocalPosition({side, 0.f, 0.4f});
        auto& e = o.add<ParticleEmitter>();
        EmitterSettings& s = e.settings;
        s.rate = rate;
        s.lifetime = 3.f;
        s.startSpeed = flight.hoseSpeed;
        s.spreadAngle = flight.hoseSpread;
        s.gravityFactor = 1.f;
        s.looping = true;
        s.collides = true;
        s.inheritVelocity = true;
        hose.push_back(&e);
        return s;
    };
    for (float side : {-0.18f, 0.18f}) {
        EmitterSettings& drops = stream("Water", side, flight.hoseRate * 0.5f);
        drops.startSize = 0.45f;
        drops.endSize = 1.2f;
        drops.startColour = {0.7f, 0.85f, 1.f, 0.95f};
        drops.endColour = {0.9f, 0.95f, 1.f, 0.1f};
        drops.maxParticles = 120;
        hose.back()->object().setTag("particle");

        EmitterSettings& mist = stream("Mist", side, flight.hoseMistRate * 0.5f);
        mist.spreadAngle = flight.hoseSpread * 1.8f;
        mist.startSpeed = flight.hoseSpeed * 0.92f;
        mist.startSize = 0.25f;
        mist.endSize = 1.4f;
        mist.startColour = {0.8f, 0.9f, 1.f, 0.75f};
        mist.endColour = {0.95f, 0.97f, 1.f, 0.f};
        mist.maxParticles = 260;
    }
    return hose;
}

}  // namespace ember
