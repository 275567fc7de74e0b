#include "game/scenes/fire_effects.h"

#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "game/scenes/effect_presets.h"

namespace ember {
namespace {

SceneObject& emitterObject(World& world, SceneObject& parent, const char* name, Vec3 at) {
    SceneObject& o = world.create(name, &parent);
    o.setLocalPosition(at);
    o.setLocalEulerAngles({-90.f, 0.f, 0.f});  // forward points up
    return o;
}

EmitterSettings scaled(EmitterSettings s, float width) {
    s.startSize *= width;
    s.endSize *= width;
    return s;
}

ParticleEmitter& flames(World& world, SceneObject& parent, const char* name, Vec3 at,
                        const FireStageLook& look, float width, float smokeAbove, bool burning) {
    SceneObject& o = emitterObject(world, parent, name, at);
    EmitterSettings fire = scaled(look.flames, width);
    fire.looping = true;
    // Only the full fire burns when the level opens; the meter lights the others.
    fire.playOnAwake = burning;
    auto& e = o.add<ParticleEmitter>(fire);

    SceneObject& smokeObject = emitterObject(world, o, "Smoke", Vec3(0.f, 0.f, smokeAbove));
    smokeObject.setLocalEulerAngles(Vec3(0.f));
    smokeObject.add<ParticleEmitter>(scaled(look.smoke, width));
    if (!burning) o.setActive(false);
    return e;
}

SceneObject& crashEffect(World& world, SceneObject& parent, const char* name,
                         const EmitterSettings& look) {
    SceneObject& o = emitterObject(world, parent, name, Vec3(0.f));
    o.add<ParticleEmitter>(look);
    o.setActive(false);
    return o;
}

}  // namespace

FireEmitters buildFireEmitters(World& world, SceneObject& site, Vec3 siteSize,
                               const EffectPresets& looks) {
    const Vec3 roof(0.f, siteSize.y * looks.flameHeight, 0.f);
    const float width = std::max(siteSize.x, siteSize.z);
    const float above = looks.smokeAbove;
    FireEmitters f;
    f.full = &flames(world, site, "FullFire", roof, looks.fire[0], width, above, true);
    f.reduced = &flames(world, site, "ReducedFire", roof, looks.fire[1], width, above, false);
    f.last = &flames(world, site, "LastFlames", roof, looks.fire[2], width, above, false);
    return f;
}

// Heavy drops carry the water: each one that lands on the site counts
// towards the meter. A fine mist around them (drawn as one ribbon along the
// jet, splashing off what it hits) and a spray of soft puffs only show the
// water (they are not tagged as water), so the look and the pace of a rescue
// can be tuned apart.
std::vector<ParticleEmitter*> buildHoseEmitters(World& world, SceneObject& nozzle,
                                                const EffectPresets& looks) {
    std::vector<ParticleEmitter*> hose;
    auto stream = [&](const char* name, float side, const EmitterSettings& look) {
        SceneObject& o = world.create(name, &nozzle);
        o.setLocalPosition({side, 0.f, looks.hoseForward});
        EmitterSettings water = look;
        water.looping = true;
        water.playOnAwake = false;  // the fire button runs the hose
        hose.push_back(&o.add<ParticleEmitter>(water));
        return &o;
    };
    for (float side : looks.hoseStreams) {
        stream("Water", side, looks.hoseWater)->setTag("particle");
        stream("Mist", side, looks.hoseMist);
    }
    // After every water stream: an emitter's random sequence follows its
    // object's place in the scene, so the drops that count scatter as they
    // always have.
    for (float side : looks.hoseStreams) stream("Spray", side, looks.hoseSpray);
    return hose;
}

CrashEffects buildCrashEffects(World& world, SceneObject& helicopter, const EffectPresets& looks) {
    return {&crashEffect(world, helicopter, "CrashFire", looks.crashFire),
            &crashEffect(world, helicopter, "CrashSmoke", looks.crashDebris)};
}

}  // namespace ember
