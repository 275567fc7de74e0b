#pragma once
// Draws a frame's meshes for one camera: culled against its view, batched by
// mesh, texture and shading into instanced draws; the sky first, then opaque
// meshes, then blended meshes from far to near.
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
    // Meshes drawn again by the shadow pass: items first to end, or only
    // the listed chunks of a chunked mesh.
    struct Receiver {
        const PreparedMesh* mesh;
        size_t first, end;
        std::vector<GLsizei> counts;
        std::vector<const void*> offsets;
    };
    void collect(const RenderFrame& frame, const ViewSetup& view, bool blended, OpaqueParts parts,
                 FrameStats& stats);
    void drawItems(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache, GLuint sampler,
                   FrameStats& stats);
    void setFrameUniforms(const RenderFrame& frame, const ViewSetup& view);
    void drawChunks(const RenderFrame& frame, const PreparedMesh& m, const ViewSetup& view,
                    FrameStats& stats, Receiver& shadowed);
    void drawShadows(const RenderFrame& frame, const ViewSetup& view, GpuCache& cache,
                     FrameStats& stats);
    // The mesh program, textured or not, or the shadow pass's, with the
    // material's uniforms.
    void useMeshProgram(bool shadowPass, const PreparedMesh& m);

    // Variants of the mesh program: plain, textured, and the shadow pass
    // (built twice, so a variant is always shadow * 2 + textured).
    static constexpr int kVariants = 4;
    static int variant(bool shadowPass, bool textured) {
        return shadowPass ? 2 : (textured ? 1 : 0);
    }
    GlProgram meshPrograms_[kVariants], skyProgram_;
    int currentProgram_ = -1;
    GLuint instanceBuffer_ = 0, skyVao_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<Item> items_;
    std::vector<MeshInstance> instances_;
    std::vector<Receiver> receivers_;
    std::vector<GLsizei> chunkCounts_;
    std::vector<const void*> chunkOffsets_;
    struct MeshUniforms {
        GLint viewProj, flipV, texture, lit, toLight, lightColour, ambient, eye, fogColour, fog,
            shadowCount, shadows, shadowLook;
    } mesh_[kVariants]{};
    struct {
        GLint inverseViewProj, eye, top, horizon, bottom, grid, rows;
    } sky_{};
};

}  // namespace ember
