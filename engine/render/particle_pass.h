#pragma once
// Draws every live particle of the frame as a soft round billboard facing the
// camera: the blended ones in one instanced draw sorted far to near, then the
// glowing ones (fire) in another, added onto the picture in any order.
// The blended ones can be drawn at a fraction of the view's size into an
// off-screen target over their screen rectangle, tested against a copy of
// the scene's depth there, and put onto the picture in one blend: big soft
// smoke shows no detail a full-size pixel would add, and a software
// rasteriser blends each of its overlapping layers at a quarter the cost.
#include <string>
#include <vector>

#include "engine/render/gl_program.h"
#include "engine/render/render_frame.h"

namespace ember {

class ParticlePass {
  public:
    ParticlePass() = default;
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    bool start(std::string* error);
    // rimCut: see Renderer::particleRimCut; scale: Renderer::blendedParticleScale.
    void draw(const RenderFrame& frame, const ViewSetup& view, float rimCut, int scale,
              FrameStats& stats);

  private:
    // The particles in front of the camera, far to near when `sort`; false when none are.
    bool prepare(const std::vector<ParticleInstance>& all, const ViewSetup& view, bool sort);
    void drawPrepared(FrameStats& stats);
    // The prepared particles through a target `scale` times smaller than the
    // viewport; false (nothing drawn) when the target cannot be made.
    bool drawScaled(const ViewSetup& view, const GLint viewport[4], int scale, FrameStats& stats);
    bool makeTarget(int width, int height);
    void freeTarget();
    GlProgram program_, composite_;
    GLuint compositeVao_ = 0;
    GLuint targetFramebuffer_ = 0, targetColour_ = 0, targetDepth_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    bool copyChecked_ = false;
    bool scaledBroken_ = false;  // the driver refused the depth copy: draw full size
    GLuint vao_ = 0, buffer_ = 0;
    size_t capacity_ = 0;
    std::vector<std::pair<float, uint32_t>> order_;
    std::vector<ParticleInstance> sorted_;
    struct {
        GLint viewProj, right, up, eye, fogColour, fog, pixelsPerUnit, rimCut;
    } u_{};
    GLint compositeRect_ = -1, compositeViewport_ = -1;
};

}  // namespace ember
