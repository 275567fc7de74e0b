#pragma once
// Scenery pieces of the play scene, built from procedural meshes: trees,
// houses, the burning buildings, and the hurdles (power lines, towers,
// cranes) whose trigger volumes end a flight.
#include <memory>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace ember {

class SceneObject;
class World;
struct HurdleLayout;

namespace props {

std::shared_ptr<const Texture> grassTexture();
std::shared_ptr<const Texture> helipadTexture();

void tree(World& world, SceneObject& parent, Vec3 foot, float scale);
void house(World& world, SceneObject& parent, Vec3 foot, float yawDegrees, int variant);
// The building that burns in a level; returns the object water must hit.
SceneObject& burningSite(World& world, SceneObject& parent, Vec3 foot, const std::string& kind);
// `groundAt` gives the terrain height under a point.
void hurdle(World& world, SceneObject& parent, const HurdleLayout& layout,
            float (*groundAt)(const void*, float, float), const void* ground);

}  // namespace props
}  // namespace ember
