#pragma once
// Triangle meshes and their procedural builders. Positions and normals in
// the object's local frame; the renderer uploads a mesh once.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace ember {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

class Mesh {
  public:
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    // Optional colour per vertex, multiplied with the material's; empty
    // means white. A low-poly look paints its meshes this way instead of
    // fetching texels, which a software rasteriser pays for on every pixel.
    std::vector<Vec4> colours;
    Vec3 boundsMin{0.f}, boundsMax{0.f};
    // Set by terrain(): the vertices are a grid of heights, row by row, and
    // every grid cell is two triangles split along the same diagonal. The
    // renderer can then draw far parts of a large grid with fewer triangles.
    int gridColumns = 0, gridRows = 0;
    // How many chunks a side such a grid is drawn in: smaller chunks follow
    // the distance to the eye more closely, so less of the ground is drawn
    // at a finer level than its distance asks.
    int gridChunks = 8;
    // Optional, one per grid cell row by row: nonzero where something opaque
    // always hides the cell (ground under a lake). The grid's levels leave
    // out a cell when every cell of the coarser one it eases into is hidden,
    // so what they leave out never rises into view; the rasteriser would
    // still test every hidden pixel against the depth buffer. They are hidden
    // only from eyes above gridHiddenFrom (the mesh's own height): from
    // below, under the water, the whole grid is drawn.
    std::vector<uint8_t> gridHidden;
    float gridHiddenFrom = -1e30f;
    void computeBounds();

    static std::shared_ptr<Mesh> box(const Vec3& size = Vec3(1.f));
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 16);
    // Without caps, an open tube (for ends that are always hidden).
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 1.f,
                                          int segments = 16, bool caps = true);
    static std::shared_ptr<Mesh> cone(float radius = 0.5f, float height = 1.f, int segments = 16);
    static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.f,
                                         int segments = 16);
    static std::shared_ptr<Mesh> plane(float width = 10.f, float length = 10.f);
    // Same grid convention as TerrainCollider: (0, 0) corner at the origin.
    static std::shared_ptr<Mesh> terrain(int columns, int rows, float cellSize,
                                         const std::vector<float>& heights);

    // Bump after editing vertices or indices of a mesh already drawn, so the
    // renderer uploads it again.
    uint64_t revision = 0;

    // Renderer bookkeeping: which renderer holds an uploaded copy, and its slot.
    mutable uint32_t gpuOwner = 0;
    mutable uint32_t gpuHandle = 0;
    mutable uint64_t gpuRevision = 0;
};

}  // namespace ember
