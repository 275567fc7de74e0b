#pragma once
// Draws a frame's meshes for one camera: culled against its view, batched by
// mesh, texture and shading into instanced draws; the sky first, then opaque
// meshes, then blended meshes from far to near.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/gl_program.h"
#include "engine/render/render_frame.h"

namespace ember {

// Which opaque meshes to draw: the chunked ground, everything else.
struct OpaqueParts {
    bool ground = true, others = true;
    // Each mesh's blob shadows shaded only where the shadows' reach meets
    // its own bounds; off, over the whole reach of every shadow (the same
    // picture, for measuring).
    bool fitShadows = true;
};

class ScenePass {
  public:
    ScenePass() = default;
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    bool start(std::string* error);
    GLuint instanceBuffer() const { return instanceBuffer_; }
    void drawOpaque(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache,
                    GLuint sampler, FrameStats& stats, OpaqueParts parts = {});
    void drawSky(const RenderFrame& frame, const ViewSetup& view);
    void drawBlended(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache,
                     GLuint sampler, FrameStats& stats);

  private:
    struct Item {
        const PreparedMesh* mesh;
        float distance;
    };
    // Meshes drawn again by the shadow pass: items first to end, or only
    // the listed chunks of a chunked mesh.
    struct Receiver {
        const PreparedMesh* mesh;
        size_t first, end;
        std::array<std::vector<GLsizei>, kDetailLevels> counts;
        std::array<std::vector<const void*>, kDetailLevels> offsets;
        // World box around the parts under a shadow.
        Vec3 lo{1e30f}, hi{-1e30f};
        bool chunked() const { return !mesh->gpu->chunks.empty(); }
    };
    // Where a height grid's level of detail eases into the next: the
    // uniform's start and 1 / length; and from which distance each level is drawn.
    struct DetailPlan {
        int levels = 1;
        std::array<Vec2, kDetailLevels> ease{};
        std::array<float, kDetailLevels> from{};
    };
    static DetailPlan detailPlan(const PreparedMesh& m, bool morphs);
    void collect(const RenderFrame& frame, const ViewSetup& view, bool blended, OpaqueParts parts,
                 FrameStats& stats);
    void drawItems(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache, GLuint sampler,
                   FrameStats& stats, bool fitShadows = true);
    void setFrameUniforms(const RenderFrame& frame, const ViewSetup& view);
    void drawChunks(const RenderFrame& frame, const PreparedMesh& m, const ViewSetup& view,
                    FrameStats& stats, Receiver& shadowed);
    void drawShadows(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache,
                     FrameStats& stats, bool fit);
    // The mesh program, textured or not, or the shadow pass's, easing a
    // height grid's detail or not, with the material's uniforms.
    void useMeshProgram(bool shadowPass, const PreparedMesh& m, bool morph = false);
    // Whether a mesh's chunks ease between levels of detail.
    static bool morphs(const PreparedMesh& m);

    // Variants of the mesh program: plain, textured, the shadow pass (built
    // twice, so a variant is always shadow * 2 + textured), and the plain
    // and shadow programs of an easing height grid.
    static constexpr int kVariants = 6;
    static int variant(bool shadowPass, bool textured, bool morph) {
        if (morph) return shadowPass ? 5 : 4;
        return shadowPass ? 2 : (textured ? 1 : 0);
    }
    GlProgram meshPrograms_[kVariants], skyProgram_;
    int currentProgram_ = -1;
    GLuint instanceBuffer_ = 0, skyVao_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<Item> items_;
    std::vector<MeshInstance> instances_;
    std::vector<Receiver> receivers_;
    std::array<std::vector<GLsizei>, kDetailLevels> levelCounts_;
    std::array<std::vector<const void*>, kDetailLevels> levelOffsets_;
    std::vector<int> chunkLevels_;
    std::vector<std::pair<Vec3, Vec3>> chunkBoxes_;
    struct MeshUniforms {
        GLint viewProj, flipV, texture, lit, toLight, lightColour, ambient, eye, fogColour, fog,
            shadowCount, shadows, shadowLook, morph;
    } mesh_[kVariants]{};
    struct {
        GLint inverseViewProj, eye, top, horizon, bottom, rows;
    } sky_{};
};

}  // namespace ember
