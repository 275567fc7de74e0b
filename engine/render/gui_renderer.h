#pragma once
// Draws the frame's 2D queue over the scene in queue order: text shares the
// font atlas, so runs of it are one draw; plain rectangles, and images whose
// texels are all one value, are drawn flat without a texture fetch (most of
// what a 2D pixel costs a software rasteriser); images showing nothing are
// left out; images whose texels land one on one on the pixels are read with
// nearest filtering, which gives the same picture for less work. Each change
// of texture, filter or program starts a new draw.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/gui_pass.h"
#include "engine/render/font.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/image_texels.h"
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

    // Off, every image is one quad fetched with bilinear filtering, to
    // measure what the flat, left-out and nearest images save; the picture
    // is the same either way.
    bool spareFetches = true;

  private:
    struct GuiVertex {
        float x, y, u, v;
        uint8_t rgba[4];
    };
    // Texture 0: the flat program.
    struct Batch {
        GLuint texture;
        bool nearest;
        size_t firstQuad, quads;
    };
    struct Texels {
        std::weak_ptr<const Texture> source;
        uint64_t version = 0;
        Vec4 uv{0.f};
        ImageTexels texels;
    };
    void addQuad(const Vec4& rect, const Vec4& uv, const Vec4& colour, GLuint texture,
                 bool nearest = false);
    void addImage(const GuiCommand& cmd, GpuCache& cache, Vec2 pixelsPerUnit);
    const ImageTexels& texelsOf(const std::shared_ptr<const Texture>& texture, const Vec4& uv);
    // A triangle rides in a quad slot with its last corner repeated.
    void addTriangle(const Vec2* corners, const Vec2* uvs, const Vec4& colour, GLuint texture);
    void addTriangles(const GuiCommand& cmd, GpuCache& cache);
    void ensureIndices(size_t quads);

    std::shared_ptr<const Font> font_;
    GlProgram program_, flatProgram_;
    GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, atlas_ = 0, nearestSampler_ = 0;
    size_t vertexCapacity_ = 0, indexQuads_ = 0;
    std::vector<GuiVertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<GlyphQuad> glyphs_;
    // Per texture and uv range; a texture's image is usually drawn with the
    // same few ranges (a nine-slice: nine).
    std::unordered_multimap<const Texture*, Texels> texels_;
    GLint screen_ = -1, texture_ = -1, flatScreen_ = -1;
};

}  // namespace ember
