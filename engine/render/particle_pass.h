#pragma once
// Draws every live particle of the frame as a soft round billboard facing the
// camera: the blended ones in one instanced draw sorted far to near, then the
// glowing ones (fire) in another, added onto the picture in any order.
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
    // rimCut: see Renderer::particleRimCut; polygons: the opposite of
    // Renderer::squareParticles.
    void draw(const RenderFrame& frame, const ViewSetup& view, float rimCut, bool polygons,
              FrameStats& stats);

  private:
    // The particles in front of the camera, far to near when `sort`; false when none are.
    bool prepare(const std::vector<ParticleInstance>& all, const ViewSetup& view, bool sort);
    void drawPrepared(FrameStats& stats, bool polygons);
    GlProgram program_;
    GLuint vao_ = 0, buffer_ = 0;
    size_t capacity_ = 0;
    std::vector<std::pair<float, uint32_t>> order_;
    std::vector<ParticleInstance> sorted_;
    struct {
        GLint viewProj, right, up, eye, fogColour, fog, pixelsPerUnit, rimCut, polygons;
    } u_{};
};

}  // namespace ember
