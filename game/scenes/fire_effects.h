#pragma once
// Particle effects of the play scene: a site's fire in three strengths
// (each with its smoke), the helicopter's water hose and its crash effects,
// each from its preset in assets/effects.
#include <vector>

#include "engine/core/math.h"

namespace ember {

class ParticleEmitter;
class SceneObject;
class World;
struct EffectPresets;

struct FireEmitters {
    ParticleEmitter* full = nullptr;     // burning at scene start
    ParticleEmitter* reduced = nullptr;  // on an inactive object until the fire weakens
    ParticleEmitter* last = nullptr;     // the last flames, likewise
};

// `siteSize` is the size of the site's collider; flames rise from its roof.
FireEmitters buildFireEmitters(World& world, SceneObject& site, Vec3 siteSize,
                               const EffectPresets& looks);
// Water emitters on the nozzle, tagged "particle" so the fires count their hits.
std::vector<ParticleEmitter*> buildHoseEmitters(World& world, SceneObject& nozzle,
                                                const EffectPresets& looks);

struct CrashEffects {
    SceneObject* fire = nullptr;    // inactive until a crash
    SceneObject* debris = nullptr;  // likewise
};
CrashEffects buildCrashEffects(World& world, SceneObject& helicopter, const EffectPresets& looks);

}  // namespace ember
