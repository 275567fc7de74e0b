#pragma once
// Draws a frame's meshes for one camera: culled against its view, batched by
// mesh, texture and shading into instanced draws; opaque first, then the sky
// behind them, then blended meshes from far to near.
#include <string>
#include <vector>

#include "engine/render/gl_program.h"
#include "engine/render/render_frame.h"

namespace ember {

// Which opaque meshes to draw: the chunked ground, everything else.
struct OpaqueParts {
    bool ground = true, others = true;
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
    void collect(const RenderFrame& frame, const ViewSetup& view, bool blended, OpaqueParts parts,
                 FrameStats& stats);
    void drawItems(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache, GLuint sampler,
                   FrameStats& stats);
    void setFrameUniforms(const RenderFrame& frame, const ViewSetup& view);
    void drawChunks(const RenderFrame& frame, const PreparedMesh& m, const ViewSetup& view,
                    FrameStats& stats);
    // The mesh program, plain or with blob shadows, with the material's uniforms.
    void useMeshProgram(bool shadowed, const PreparedMesh& m);

    // Variants of the mesh program: shadowed or not, textured or not.
    static constexpr int kVariants = 4;
    static int variant(bool shadowed, bool textured) {
        return (shadowed ? 2 : 0) + (textured ? 1 : 0);
    }
    GlProgram meshPrograms_[kVariants], skyProgram_;
    int currentProgram_ = -1;
    GLuint instanceBuffer_ = 0, skyVao_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<Item> items_;
    std::vector<MeshInstance> instances_;
    // Chunks in view, apart from (0) and under (1) a blob shadow.
    std::vector<GLsizei> chunkCounts_[2];
    std::vector<const void*> chunkOffsets_[2];
    struct MeshUniforms {
        GLint viewProj, flipV, texture, lit, toLight, lightColour, ambient, eye, fogColour, fog,
            shadowCount, shadows, shadowLook;
    } mesh_[kVariants]{};
    struct {
        GLint inverseViewProj, eye, top, horizon, bottom, grid;
    } sky_{};
};

}  // namespace ember
