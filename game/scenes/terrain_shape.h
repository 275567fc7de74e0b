#pragma once
// The play scene's ground: rolling hills from layered value noise, a lake
// basin, and flat pads where the helipad and the fire sites stand. The
// same function feeds the collider, the mesh and the placement of props.
#include <vector>

#include "engine/core/math.h"
#include "game/scenes/world_settings.h"

namespace ember {

class TerrainShape {
  public:
    explicit TerrainShape(const WorldSettings& settings);

    // Levels the ground around a point to its own height there.
    void addFlatPad(Vec2 centre, float radius);

    float height(float x, float z) const;  // world x, z; helipad at (0, 0)
    // Heights of the grid, columns along x, rows along z, starting at origin().
    std::vector<float> grid() const;
    Vec3 origin() const;  // world position of grid corner (0, 0), height 0
    float halfWidth() const { return 0.5f * float(settings_.columns - 1) * settings_.cellSize; }
    float halfLength() const { return 0.5f * float(settings_.rows - 1) * settings_.cellSize; }
    bool inside(float x, float z, float margin = 0.f) const;

  private:
    struct Pad {
        Vec2 centre;
        float radius;
        float height;
    };
    float rawHeight(float x, float z) const;
    float noise(float x, float z) const;
    float lattice(int x, int z) const;

    WorldSettings settings_;
    std::vector<Pad> pads_;
};

}  // namespace ember
