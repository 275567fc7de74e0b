#pragma once
// Draws fast particles (a hose's water) as soft streaks from where each one
// was a moment ago to where it is now, so a spray of separate drops reads as
// one jet along its arc. Each streak is a single thin quad turned to face
// the camera across its own direction on the screen: few pixels, blended,
// no depth writes.
#include <string>
#include <vector>

#include "engine/render/gl_program.h"
#include "engine/render/render_frame.h"

namespace ember {

class StreakPass {
  public:
    StreakPass() = default;
    ~StreakPass();
    StreakPass(const StreakPass&) = delete;
    StreakPass& operator=(const StreakPass&) = delete;

    bool start(std::string* error);
    void draw(const RenderFrame& frame, const ViewSetup& view, FrameStats& stats);

  private:
    GlProgram program_;
    GLuint vao_ = 0, buffer_ = 0;
    size_t capacity_ = 0;
    std::vector<std::pair<float, uint32_t>> order_;
    std::vector<StreakInstance> sorted_;
    struct {
        GLint viewProj, eye, fogColour, fog, pixelsPerUnit, halfViewport;
    } u_{};
};

}  // namespace ember
