#pragma once
// Draws the frame's 2D queue over the scene in queue order: rectangles and
// text share the font atlas (its last rows are solid), so runs of them are
// one draw; each change of texture starts a new one.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/gui_pass.h"
#include "engine/render/font.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/render_frame.h"

namespace ember {

class GuiRenderer {
  public:
    GuiRenderer() = default;
    ~GuiRenderer();
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    bool start(std::shared_ptr<const Font> font, std::string* error);
    void draw(const GuiPass& gui, Vec2 drawable, GpuCache& cache, GLuint sampler,
              FrameStats& stats);

  private:
    struct GuiVertex {
        float x, y, u, v;
        uint8_t rgba[4];
    };
    struct Batch {
        GLuint texture;
        size_t firstQuad, quads;
    };
    void addQuad(const Vec4& rect, const Vec4& uv, const Vec4& colour, GLuint texture);
    // A triangle rides in a quad slot with its last corner repeated.
    void addTriangle(const Vec2* corners, const Vec2* uvs, const Vec4& colour, GLuint texture);
    void addTriangles(const GuiCommand& cmd, GpuCache& cache);
    void ensureIndices(size_t quads);

    std::shared_ptr<const Font> font_;
    GlProgram program_;
    GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, atlas_ = 0;
    size_t vertexCapacity_ = 0, indexQuads_ = 0;
    std::vector<GuiVertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<GlyphQuad> glyphs_;
    GLint screen_ = -1, texture_ = -1;
};

}  // namespace ember
