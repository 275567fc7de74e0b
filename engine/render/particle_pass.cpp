#include "engine/render/particle_pass.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/shaders.h"

namespace ember {

ParticlePass::~ParticlePass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (compositeVao_) glDeleteVertexArrays(1, &compositeVao_);
    freeTarget();
}

bool ParticlePass::start(std::string* error) {
    if (!program_.build("particle", shaders::kParticleVertex, shaders::kParticleFragment, error))
        return false;
    u_ = {program_.uniform("uViewProj"),
          program_.uniform("uRight"),
          program_.uniform("uUp"),
          program_.uniform("uEye"),
          program_.uniform("uFogColour"),
          program_.uniform("uFog"),
          program_.uniform("uPixelsPerUnit"),
          program_.uniform("uRimCut")};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    for (GLuint loc = 0; loc < 2; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              (void*)(loc * sizeof(Vec4)));
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    if (!composite_.build("particle composite", shaders::kParticleCompositeVertex,
                          shaders::kParticleCompositeFragment, error))
        return false;
    compositeRect_ = composite_.uniform("uRect");
    compositeViewport_ = composite_.uniform("uViewport");
    composite_.use();
    glUniform1i(composite_.uniform("uTexture"), 0);
    glGenVertexArrays(1, &compositeVao_);
    return true;
}

void ParticlePass::freeTarget() {
    if (targetFramebuffer_) glDeleteFramebuffers(1, &targetFramebuffer_);
    if (targetColour_) glDeleteTextures(1, &targetColour_);
    if (targetDepth_) glDeleteRenderbuffers(1, &targetDepth_);
    targetFramebuffer_ = targetColour_ = targetDepth_ = 0;
    targetWidth_ = targetHeight_ = 0;
}

bool ParticlePass::makeTarget(int width, int height) {
    if (targetFramebuffer_ && width == targetWidth_ && height == targetHeight_) return true;
    freeTarget();
    glGenTextures(1, &targetColour_);
    glBindTexture(GL_TEXTURE_2D, targetColour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The window's depth has 24 bits; a depth copy needs the same on both sides.
    glGenRenderbuffers(1, &targetDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &targetFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetColour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    targetWidth_ = width;
    targetHeight_ = height;
    return complete;
}

namespace {

// A puff that close to the eye would cover the screen; it fades out on the
// way in instead, as a camera passing through smoke sees only a haze.
float nearFade(float depth, float size) {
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
        p.colour.a *= nearFade(order_[i].first, p.centreSize.w);
    }
    return true;
}

void ParticlePass::drawPrepared(FrameStats& stats) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const size_t bytes = sorted_.size() * sizeof(ParticleInstance);
    if (bytes > capacity_) capacity_ = std::max(bytes * 2, size_t(32 * 1024));
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), sorted_.data());
    glBindVertexArray(vao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, shaders::kParticleCorners, GLsizei(sorted_.size()));
    glBindVertexArray(0);
    stats.particles += int(sorted_.size());
    ++stats.drawCalls;
}

namespace {

struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The pixels of a width x height target the particles can touch. A billboard
// faces the camera, so it projects to its centre give or take its radius over
// the distance; one pixel more all round keeps the target's filtering inside.
PixelRect screenRect(const std::vector<ParticleInstance>& particles, const ViewSetup& view,
                     int width, int height) {
    const float px = view.projection[0][0], py = view.projection[1][1];
    Vec2 lo(1e30f), hi(-1e30f);
    for (const ParticleInstance& p : particles) {
        const Vec4 c = view.viewProjection * Vec4(Vec3(p.centreSize), 1.f);
        if (c.w < 1e-3f) return {0, 0, width, height};
        // The sixteen-sided disc reaches 2 % past the circle.
        const float r = 0.51f * p.centreSize.w / c.w;
        const Vec2 at = Vec2(c) / c.w;
        lo = glm::min(lo, at - r * Vec2(px, py));
        hi = glm::max(hi, at + r * Vec2(px, py));
    }
    auto pixel = [](float ndc, int size) { return (ndc * 0.5f + 0.5f) * float(size); };
    PixelRect r;
    r.x0 = std::max(int(std::floor(pixel(lo.x, width))) - 1, 0);
    r.y0 = std::max(int(std::floor(pixel(lo.y, height))) - 1, 0);
    r.x1 = std::min(int(std::ceil(pixel(hi.x, width))) + 1, width);
    r.y1 = std::min(int(std::ceil(pixel(hi.y, height))) + 1, height);
    return r;
}

}  // namespace

bool ParticlePass::drawScaled(const ViewSetup& view, const GLint viewport[4], int scale,
                              FrameStats& stats) {
    const int w = (viewport[2] + scale - 1) / scale, h = (viewport[3] + scale - 1) / scale;
    const PixelRect r = screenRect(sorted_, view, w, h);
    if (r.empty()) return true;
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    if (!makeTarget(w, h)) {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
        return false;
    }
    // The scene's depth under the rectangle, one full-size sample per pixel.
    // The target's pixel i covers the view from viewport x + i * width / w.
    const float sx = float(viewport[2]) / float(w), sy = float(viewport[3]) / float(h);
    auto full = [](int at, float step, int origin) { return origin + int(std::lround(at * step)); };
    const int fx0 = full(r.x0, sx, viewport[0]), fy0 = full(r.y0, sy, viewport[1]);
    const int fx1 = full(r.x1, sx, viewport[0]), fy1 = full(r.y1, sy, viewport[1]);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(framebuffer));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFramebuffer_);
    // Whether the driver takes the copy is asked once: a query per frame
    // would be a wait on a threaded driver.
    const bool ask = !copyChecked_;
    if (ask)
        while (glGetError() != GL_NO_ERROR) {
        }
    glBlitFramebuffer(fx0, fy0, fx1, fy1, r.x0, r.y0, r.x1, r.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    copyChecked_ = true;
    if (ask && glGetError() != GL_NO_ERROR) {
        logError("particles: the depth copy into a smaller target failed; drawing full size");
        scaledBroken_ = true;
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
    glViewport(0, 0, w, h);
    glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawPrepared(stats);

    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(fx0, fy0, fx1 - fx0, fy1 - fy0);
    composite_.use();
    auto ndc = [](int at, int size) { return 2.f * float(at) / float(size) - 1.f; };
    glUniform4f(compositeRect_, ndc(r.x0, w), ndc(r.y0, h), ndc(r.x1, w), ndc(r.y1, h));
    glUniform4f(compositeViewport_, float(viewport[0]), float(viewport[1]),
                1.f / float(viewport[2]), 1.f / float(viewport[3]));
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, 0);
    glBindTexture(GL_TEXTURE_2D, targetColour_);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(compositeVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    ++stats.drawCalls;
    program_.use();
    return true;
}

void ParticlePass::draw(const RenderFrame& frame, const ViewSetup& view, float rimCut, int scale,
                        FrameStats& stats) {
    if (frame.particles.empty() && frame.glowingParticles.empty()) return;
    program_.use();
    const SkyLook& env = frame.sky;
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(u_.right, 1, glm::value_ptr(view.right));
    glUniform3fv(u_.up, 1, glm::value_ptr(view.up));
    glUniform3fv(u_.eye, 1, glm::value_ptr(view.eye));
    glUniform3fv(u_.fogColour, 1, glm::value_ptr(env.fogColour));
    glUniform3f(u_.fog, env.fogStart, 1.f / std::max(env.fogEnd - env.fogStart, 1e-3f),
                env.fog ? 1.f : 0.f);
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glUniform1f(u_.pixelsPerUnit, 0.5f * float(viewport[3]) * view.projection[1][1]);
    glUniform1f(u_.rimCut, rimCut);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (prepare(frame.particles, view, true) &&
        (scale <= 1 || scaledBroken_ || !drawScaled(view, viewport, scale, stats))) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        drawPrepared(stats);
    }
    if (prepare(frame.glowingParticles, view, false)) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        drawPrepared(stats);
    }
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace ember
