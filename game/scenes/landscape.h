#pragma once
// Builds the play scene's landscape: terrain (the crash surface), lake,
// helipad, forest, a small town and the sun. Fire sites and hurdles are
// placed by the level set-ups on the same ground.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "game/scenes/terrain_shape.h"
#include "game/scenes/world_settings.h"

namespace ember {

class Mesh;
class SceneObject;
class World;
struct LevelLayout;

struct Landscape {
    std::shared_ptr<TerrainShape> shape;
    SceneObject* terrain = nullptr;
    SceneObject* helipad = nullptr;
    Vec3 helipadTop{0.f};  // where the helicopter's skids rest
};

// The lake's surface in its own frame (centred over the basin, at the
// water's level), as the square of cells it is shaded by. `fitted` keeps
// only the parts where the ground can dip to the water, cut finer; the
// water that shows is shaded the same either way.
std::shared_ptr<Mesh> lakeMesh(const WorldSettings& settings, const TerrainShape& shape,
                               bool fitted);

// The ground grid's cells (row by row, as Mesh::gridHidden) the opaque lake
// hides from every eye above the water: wholly below its surface, under it.
std::vector<uint8_t> groundUnderTheLake(const WorldSettings& settings,
                                        const std::vector<float>& heights, Vec3 origin);

// `keepClear` are ground points (x, z) the forest and town stay away from.
Landscape buildLandscape(World& world, const WorldSettings& settings,
                         const std::vector<Vec2>& keepClear);

}  // namespace ember
