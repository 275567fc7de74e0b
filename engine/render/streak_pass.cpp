/*
 * Draws a frame's streaks as blended, instanced quads built on the screen. start must succeed
 * before draw, since it builds the program, looks up the uniforms and ties the vertex array to the
 * instance buffer. draw filters the streaks into order_, sorts them by depth, copies the instances
 * into sorted_ in that order and uploads them for a single instanced call. The vertex shader
 * projects both ends and spreads four corners around them, and the fragment shader shapes the
 * result into a soft capsule.
 */
#include "engine/render/streak_pass.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace ember {
namespace {

// The quad is built on the screen, in pixels, so a streak seen end-on
// (water flying away from the camera) still shows as a round drop of its
// width rather than thinning to nothing. Each end keeps its own distance,
// so a streak narrows into the view as a jet does. Fog is worked out once
// per streak, as for the other particles.
constexpr const char* kStreakVertex = R"(#version 330 core
layout(location = 0) in vec4 iHeadSize;  // where the drop is, and its width
layout(location = 1) in vec4 iColour;
layout(location = 2) in vec4 iTail;      // where it was, or the next drop; w: joins
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uFogColour;
uniform vec3 uFog;             // start, 1 / (end - start), on
uniform float uPixelsPerUnit;  // pixels across one unit at distance one
uniform vec2 uHalfViewport;    // pixels
// In pixels on the screen, so without perspective: along from the middle of
// the streak, across, and the width there.
noperspective out vec3 vPixel;
flat out vec2 vSpan;  // half the length in pixels; 1 where the tail runs on into the next drop
out vec4 vColour;
// x runs from the tail (-1) to the head (+1), y across.
const vec2 kCorner[4] = vec2[4](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, 1.0));
void main() {
    vec2 corner = kCorner[gl_VertexID];
    vec4 head = uViewProj * vec4(iHeadSize.xyz, 1.0);
    vec4 tail = uViewProj * vec4(iTail.xyz, 1.0);
    vec2 h = head.xy / head.w * uHalfViewport;
    vec2 t = tail.xy / tail.w * uHalfViewport;
    vec2 d = h - t;
    float span = length(d);
    vec2 along = span > 1e-3 ? d / span : vec2(1.0, 0.0);
    vec2 across = vec2(-along.y, along.x);
    bool atHead = corner.x > 0.0;
    vec4 end = atHead ? head : tail;
    // Never thinner than a pixel: thinner would only flicker.
    float radius = max(0.5 * iHeadSize.w * uPixelsPerUnit / end.w, 0.75);
    // A free end is rounded off by half the width; a joined one stops where
    // the next streak starts, so a ribbon is drawn once along its length.
    int joins = int(iTail.w + 0.5);
    float cap = (joins & (atHead ? 2 : 1)) != 0 ? 0.0 : radius;
    vec2 pixel = (atHead ? h : t) + along * corner.x * cap + across * corner.y * radius;
    float fog = clamp((length(iHeadSize.xyz - uEye) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
    vPixel = vec3(corner.x * (0.5 * span + cap), corner.y * radius, radius);
    vSpan = vec2(0.5 * span, float(joins & 1));
    vColour = vec4(mix(iColour.rgb, uFogColour, fog), iColour.a);
    gl_Position = vec4(pixel / uHalfViewport * end.w, end.z, end.w);
}
)";

// Alpha falls with the square of the distance from the streak's line: at half the radius body is 1
// - 0.25 = 0.75, at the rim 0. A joined tail gets a trail of 1, so brightness does not dip at the
// joint; a free tail sinks towards 0.35 of the body.
constexpr const char* kStreakFragment = R"(#version 330 core
noperspective in vec3 vPixel;
flat in vec2 vSpan;
in vec4 vColour;
out vec4 fragColour;
void main() {
    // A capsule around the streak's line, soft to its rim with a brighter
    // core; a free tail thins out behind the drop like a trail.
    float beyond = max(abs(vPixel.x) - vSpan.x, 0.0);
    float r2 = (beyond * beyond + vPixel.y * vPixel.y) / (vPixel.z * vPixel.z);
    float body = max(1.0 - r2, 0.0);
    float trail = mix(smoothstep(-vSpan.x - vPixel.z, vSpan.x, vPixel.x), 1.0, vSpan.y);
    fragColour = vec4(vColour.rgb, vColour.a * body * (0.35 + 0.65 * trail));
}
)";

// Drops closer than this to the eye would be drawn through the near plane.
constexpr float kNearest = 0.5f;

// Below this a streak changes no pixel by even one step of eight bits.
constexpr float kInvisible = 0.5f / 255.f;

}  // namespace

// The names stay 0 until start creates them, so an unstarted pass deletes nothing.
StreakPass::~StreakPass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

bool StreakPass::start(std::string* error) {
    if (!program_.build("streak", kStreakVertex, kStreakFragment, error)) return false;
    u_ = {program_.uniform("uViewProj"),      program_.uniform("uEye"),
          program_.uniform("uFogColour"),     program_.uniform("uFog"),
          program_.uniform("uPixelsPerUnit"), program_.uniform("uHalfViewport")};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // The shader's three inputs are read as consecutive Vec4s from the start of StreakInstance, so
    // reordering its fields would feed the wrong values to the shader.
    for (GLuint loc = 0; loc < 3; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(StreakInstance),
                              (void*)(loc * sizeof(Vec4)));
        // Steps once per instance, not per vertex; the corners come from gl_VertexID and need no
        // buffer.
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
    return true;
}

void StreakPass::draw(const RenderFrame& frame, const ViewSetup& view, FrameStats& stats) {
    const std::vector<StreakInstance>& all = frame.streaks;
    order_.clear();
    for (uint32_t i = 0; i < all.size(); ++i) {
        const StreakInstance& s = all[i];
        // Depth along the view direction, not straight distance. Both ends must pass the test
        // below because the shader divides by each end's w, which must stay positive.
        const float head = glm::dot(Vec3(s.headSize) - view.eye, view.forward);
        const float tail = glm::dot(Vec3(s.tail) - view.eye, view.forward);
        if (std::min(head, tail) > kNearest && s.colour.a > kInvisible) order_.push_back({head, i});
    }
    if (order_.empty()) return;
    // Far to near, as every blended particle is drawn.
    std::sort(order_.begin(), order_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    sorted_.resize(order_.size());
    for (size_t i = 0; i < order_.size(); ++i) sorted_[i] = all[order_[i].second];

    program_.use();
    const SkyLook& env = frame.sky;
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
    glUniform3fv(u_.eye, 1, glm::value_ptr(view.eye));
    glUniform3fv(u_.fogColour, 1, glm::value_ptr(env.fogColour));
    // The shader multiplies by the inverse range: 180 to 520 gives 1 / 340, so a drop 350 away is
    // half fogged. The floor avoids dividing by zero when start equals end.
    glUniform3f(u_.fog, env.fogStart, 1.f / std::max(env.fogEnd - env.fogStart, 1e-3f),
                env.fog ? 1.f : 0.f);
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Half the viewport height times the projection's vertical scale: 1080 pixels and a scale of
    // 1.5 give 810.
    glUniform1f(u_.pixelsPerUnit, 0.5f * float(viewport[3]) * view.projection[1][1]);
    glUniform2f(u_.halfViewport, 0.5f * float(viewport[2]), 0.5f * float(viewport[3]));

    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const size_t bytes = sorted_.size() * sizeof(StreakInstance);
    // Doubling the need leaves room for growth, so the size changes rarely; it does not shrink
    // again.
    if (bytes > capacity_) capacity_ = std::max(bytes * 2, size_t(16 * 1024));
    // Fresh storage on each draw lets the driver avoid waiting for a GPU still reading the last
    // contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), sorted_.data());

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(sorted_.size()));
    glBindVertexArray(0);
    // Sets fixed values rather than restoring the earlier ones: the caller gets culling and depth
    // writes on, blending off.
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    stats.particles += int(sorted_.size());
    ++stats.drawCalls;
}

}  // namespace ember
