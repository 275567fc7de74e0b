/*
 * Draws a frame's particles as instanced quads or polygons, one instance per particle. start must
 * have succeeded before draw, and both need the GL context current. For each of the two particle
 * lists, draw has prepare filter and fade the instances into sorted_, then drawPrepared uploads
 * and draws them. Both lists go through the same scratch vectors and the same buffer, so the first
 * must be drawn before the second is prepared.
 */
#include "engine/render/particle_pass.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/shaders.h"

namespace ember {

ParticlePass::~ParticlePass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

bool ParticlePass::start(std::string* error) {
    if (!program_.build("particle", shaders::kParticleVertex, shaders::kParticleFragment, error))
        return false;
    // The values fill u_ by position, so their order must follow the struct's fields.
    u_ = {program_.uniform("uViewProj"),
          program_.uniform("uRight"),
          program_.uniform("uUp"),
          program_.uniform("uEye"),
          program_.uniform("uFogColour"),
          program_.uniform("uFog"),
          program_.uniform("uPixelsPerUnit"),
          program_.uniform("uRimCut"),
          program_.uniform("uPolygons")};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    for (GLuint loc = 0; loc < 2; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              (void*)(loc * sizeof(Vec4)));
        // Both attributes advance once per instance, not per corner: location 0 reads centreSize
        // at offset 0, location 1 colour right after it.
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    return true;
}

namespace {

// A puff that close to the eye would cover the screen; it fades out on the
// way in instead, as a camera passing through smoke sees only a haze.
float nearFade(float depth, float size) {
    // For size 2 the fade is 0 up to depth 0.5, one half at 1.25 and full from 2 on. Negative
    // depths clamp to 0, which is how prepare drops particles behind the eye.
    return clamp01((depth - 0.25f * size) / (0.75f * size));
}

// Below this a particle changes no pixel by even one step of eight bits.
constexpr float kInvisible = 0.5f / 255.f;

}  // namespace

bool ParticlePass::prepare(const std::vector<ParticleInstance>& all, const ViewSetup& view,
                           bool sort) {
    order_.clear();
    for (uint32_t i = 0; i < all.size(); ++i) {
        const ParticleInstance& p = all[i];
        // Depth is measured along the view direction, not as distance to the eye.
        const float depth = glm::dot(Vec3(p.centreSize) - view.eye, view.forward);
        if (p.colour.a * nearFade(depth, p.centreSize.w) > kInvisible) order_.push_back({depth, i});
    }
    if (order_.empty()) return false;
    if (sort)
        std::sort(order_.begin(), order_.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
    sorted_.resize(order_.size());
    for (size_t i = 0; i < order_.size(); ++i) {
        ParticleInstance& p = sorted_[i] = all[order_[i].second];
        // The fade goes into the copy, because the frame's own list is shared by every camera.
        p.colour.a *= nearFade(order_[i].first, p.centreSize.w);
    }
    return true;
}

void ParticlePass::drawPrepared(FrameStats& stats, bool polygons) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const size_t bytes = sorted_.size() * sizeof(ParticleInstance);
    // Growing to twice the need keeps later frames from resizing often: 3000 particles of 32 bytes
    // reserve 192000 bytes. The capacity never shrinks.
    if (bytes > capacity_) capacity_ = std::max(bytes * 2, size_t(32 * 1024));
    // Passing null gives the buffer new storage, so the upload need not wait for an earlier draw
    // still reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), sorted_.data());
    glBindVertexArray(vao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0,
                          polygons ? shaders::kParticleCorners : shaders::kSquareCorners,
                          GLsizei(sorted_.size()));
    glBindVertexArray(0);
    stats.particles += int(sorted_.size());
    ++stats.drawCalls;
}

void ParticlePass::draw(const RenderFrame& frame, const ViewSetup& view, float rimCut,
                        bool polygons, FrameStats& stats) {
    if (frame.particles.empty() && frame.glowingParticles.empty()) return;
    program_.use();
    const SkyLook& env = frame.sky;
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(u_.right, 1, glm::value_ptr(view.right));
    glUniform3fv(u_.up, 1, glm::value_ptr(view.up));
    glUniform3fv(u_.eye, 1, glm::value_ptr(view.eye));
    glUniform3fv(u_.fogColour, 1, glm::value_ptr(env.fogColour));
    // The shader gets the reciprocal of the fog's range: 50 to 250 gives 0.005. The floor of 1e-3
    // avoids dividing by zero when start and end coincide.
    glUniform3f(u_.fog, env.fogStart, 1.f / std::max(env.fogEnd - env.fogStart, 1e-3f),
                env.fog ? 1.f : 0.f);
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Pixels covered by one unit at depth 1 in a perspective view: a viewport 1080 high with a
    // projection scale of 1 gives 540.
    glUniform1f(u_.pixelsPerUnit, 0.5f * float(viewport[3]) * view.projection[1][1]);
    glUniform1f(u_.rimCut, rimCut);
    glUniform1i(u_.polygons, polygons ? 1 : 0);
    glEnable(GL_BLEND);
    // Particles write no depth, so a near one can't cut out others drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (prepare(frame.particles, view, true)) {
        // The fragment stage weights colour by cover: the same "over" as
        // (source alpha, one minus source alpha) on straight colour.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawPrepared(stats, polygons);
    }
    if (prepare(frame.glowingParticles, view, false)) {
        // Glow adds its weighted colour and leaves the cover as it was.
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        drawPrepared(stats, polygons);
    }
    // These are fixed values, not the state found on entry; the blend function stays as last set.
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace ember
