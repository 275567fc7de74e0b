#pragma once
// Particle effects of the play scene: a site's fire in three strengths
// (each with its smoke) and the helicopter's water hose.
#include <vector>

#include "engine/core/math.h"

namespace ember {

class ParticleEmitter;
class SceneObject;
class World;
struct FlightSetup;

struct FireEmitters {
    ParticleEmitter* full = nullptr;     // burning at scene start
    ParticleEmitter* reduced = nullptr;  // on an inactive object until the fire weakens
    ParticleEmitter* last = nullptr;     // the last flames, likewise
};

// `siteSize` is the size of the site's collider; flames rise from its roof.
FireEmitters buildFireEmitters(World& world, SceneObject& site, Vec3 siteSize);
// Water emitters on the nozzle, tagged "particle" so the fires count their hits.
std::vector<ParticleEmitter*> buildHoseEmitters(World& world, SceneObject& nozzle,
                                                const FlightSetup& flight);

}  // namespace ember
