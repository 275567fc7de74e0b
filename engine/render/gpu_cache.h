#pragma once
// GPU copies of meshes, textures and render targets, made on first use and
// freed once their source is gone (weak references, swept between frames).
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"

namespace ember {

// Levels of detail of a chunked height grid: every height, every 2nd, every 4th.
inline constexpr int kDetailLevels = 3;

struct ChunkRun {
    GLsizei count = 0;  // indices; 0 where the level was not built
    size_t byteOffset = 0;
};

// A large mesh is split into spatial chunks so the camera can skip the parts
// it does not see (a terrain seen from low altitude shows a fraction). A
// height grid's chunks also hold coarser versions of themselves.
struct MeshChunk {
    GLsizei count;
    size_t byteOffset;
    Vec3 boundsMin, boundsMax;
    std::array<ChunkRun, kDetailLevels> levels{};  // levels[0] is count, byteOffset
    // A height grid's chunk: per level, what closes its seam on each side
    // (-z, +x, +z, -x) against a coarser neighbour, and those neighbours'
    // places in the chunk list (-1 past the grid's edge).
    std::array<std::array<ChunkRun, 4>, kDetailLevels> seams{};
    // Per level, the cells Mesh::gridHidden hides, drawn only for an eye
    // below the mesh's gridHiddenFrom.
    std::array<ChunkRun, kDetailLevels> hidden{};
    std::array<int, 4> neighbours{-1, -1, -1, -1};
};

struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    const Mesh* key = nullptr;
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;
    Vec3 boundsMin{0.f}, boundsMax{0.f};
    std::vector<MeshChunk> chunks;  // empty for small meshes
    // A height grid's chunks, in GpuGridVertex layout: how many levels of
    // detail they have, and the longest diagonal of a chunk.
    int detailLevels = 1;
    float chunkDiagonal = 0.f;
    float hiddenFrom = 0.f;  // Mesh::gridHiddenFrom
    // The first instance its vertex array reads from the instance buffer: a
    // note of GL state, kept so the pointers are not set again to the same.
    mutable size_t boundFirst = 0;
};

struct GpuTexture {
    GLuint name = 0;
    bool mipmapped = false;
    bool rowsBottomUp = false;  // render targets
};

struct GpuTarget {
    GLuint framebuffer = 0;
    int width = 0, height = 0;
};

// One vertex as uploaded: attribute locations 0-2, its colour at 12.
struct GpuVertex {
    Vertex vertex;
    uint8_t rgba[4];
};

// A height grid's vertex: the vertex, and where it eases to as the next
// coarser level takes over (attribute locations 13 and 14): the normal and
// height there, and the colour.
struct GpuGridVertex {
    GpuVertex base;
    float morph[4];
    uint8_t morphRgba[4];
};

// Per-instance data of a mesh draw, matching attribute locations 3-11.
struct MeshInstance {
    float model[16];
    float normal[9];
    float colour[4];
    float emissive[3];
};

class GpuCache {
  public:
    static constexpr int kChunkTriangles = 8192;

    GpuCache(uint32_t owner, GLuint instanceBuffer);
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // Null for an empty mesh.
    const GpuMesh* mesh(const std::shared_ptr<const Mesh>& mesh);
    // A white texel for no texture; a clear one for a target not drawn yet.
    GpuTexture texture(const std::shared_ptr<const Texture>& texture);
    GpuTarget target(const std::shared_ptr<RenderTexture>& target);
    // Points the bound mesh's instance attributes at instance `first`.
    void bindInstances(size_t first) const;
    // Points the mesh's vertex array (bound) at instance `first`, unless it
    // already reads from there: setting the pointers again costs the
    // driver a check of the vertex layout at the next draw, and most
    // batches start at the same instance frame after frame.
    void bindInstances(const GpuMesh& mesh, size_t first) const;
    // Off, the pointers are set for every batch (for measuring).
    bool skipSameInstances = true;
    // Frees copies whose source is gone, and released render targets.
    void sweep();

    size_t meshCount() const;
    size_t textureCount() const;

  private:
    struct TextureSlot {
        std::weak_ptr<const Texture> source;
        const Texture* key = nullptr;
        GLuint name = 0;
    };
    struct TargetSlot {
        std::weak_ptr<RenderTexture> source;
        const RenderTexture* key = nullptr;
        GLuint framebuffer = 0, colour = 0, depth = 0;
        uint64_t revision = 0;
        int width = 0, height = 0;
    };
    void upload(GpuMesh& slot, const Mesh& mesh);
    void freeMesh(GpuMesh& slot);
    void uploadPixels(GLuint name, const Texture& texture);
    void makeStorage(TargetSlot& slot, const RenderTexture& target);
    void freeStorage(TargetSlot& slot);
    TargetSlot* findTarget(const void* key);

    uint32_t owner_;
    GLuint instanceBuffer_;
    GLuint white_ = 0, clear_ = 0;
    std::vector<std::unique_ptr<GpuMesh>> meshes_;
    std::vector<TextureSlot> textures_;
    std::vector<TargetSlot> targets_;
};

}  // namespace ember
