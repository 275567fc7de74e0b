#pragma once
// Scenery pieces of the play scene, built from procedural meshes: trees,
// houses, the burning buildings, and the hurdles (power lines, towers,
// cranes) whose trigger volumes end a flight.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace ember {

class SceneObject;
class World;
struct HurdleLayout;

namespace props {

// The colours and sizes of the scenery, from assets/world/props.json.
struct SiteLook {
    Vec3 size{8.f, 5.f, 9.f};
    Vec4 walls{0.55f, 0.45f, 0.38f, 1.f};
    Vec4 roof{0.18f, 0.14f, 0.12f, 1.f};
    Vec4 trim{0.92f, 0.9f, 0.84f, 1.f};  // doors, frames, towers, tanks
};

struct Looks {
    std::map<std::string, SiteLook> sites;  // burning buildings by kind
    Vec4 trunk{0.42f, 0.3f, 0.18f, 1.f};
    Vec4 crown{0.16f, 0.42f, 0.18f, 1.f};
    std::vector<Vec4> houseWalls{{0.9f, 0.86f, 0.76f, 1.f}};
    std::vector<Vec4> houseRoofs{{0.6f, 0.2f, 0.15f, 1.f}};
    Vec4 pole{0.4f, 0.32f, 0.25f, 1.f};
    Vec4 cable{0.12f, 0.12f, 0.12f, 1.f};
    Vec4 steel{0.55f, 0.57f, 0.6f, 1.f};
    Vec4 warning{0.85f, 0.16f, 0.12f, 1.f};
    Vec3 beaconGlow{0.8f, 0.1f, 0.05f};
    Vec4 crane{0.95f, 0.72f, 0.1f, 1.f};
    Vec4 counterweight{0.3f, 0.3f, 0.32f, 1.f};
};

Looks loadLooks(const std::string& path);

std::shared_ptr<const Texture> grassTexture();
std::shared_ptr<const Texture> helipadTexture();

void tree(World& world, SceneObject& parent, Vec3 foot, float scale, const Looks& looks);
void house(World& world, SceneObject& parent, Vec3 foot, float yawDegrees, int variant,
           const Looks& looks);
// The building that burns in a level; returns the object water must hit.
SceneObject& burningSite(World& world, SceneObject& parent, Vec3 foot, const std::string& kind,
                         const Looks& looks);
// `groundAt` gives the terrain height under a point.
void hurdle(World& world, SceneObject& parent, const HurdleLayout& layout,
            float (*groundAt)(const void*, float, float), const void* ground, const Looks& looks);

}  // namespace props
}  // namespace ember
