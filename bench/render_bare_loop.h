/*
 * Draws one prepared scene with raw OpenGL calls, and separately a near-empty frame, so that
 * either can be timed. The scene path needs open, then upload, then a frame call per frame. Upload
 * builds programs, buffers and vertex arrays and sets the lasting uniforms, while each frame sends
 * the camera, shadows, boxes, sorted particles and HUD before drawing. The scene is held by
 * pointer and read again each frame, so it must outlive the loop's use of it. Both loops own a
 * context, and GL calls go to whichever is current, so makeCurrent has to come first when
 * switching between them.
 */
#pragma once
// The renderer's frame written as a plain OpenGL 3.3 loop, for measuring
// what the engine's renderer costs on top of the work itself: the same
// terrain and box vertices, one lit and fogged program for both (texture
// fetch, diffuse, blob shadows, fog), the sky triangle, the particles as one
// instanced stream buffer and the HUD as textured quads in one buffer, split
// only where the texture changes. Everything the engine gathers per frame is
// given here as finished arrays.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace bare {

using ember::Mat4;
using ember::Vec2;
using ember::Vec3;
using ember::Vec4;

// The memory layout is the vertex format: four matrix columns at bytes 0, 16, 32 and 48, then the
// colour at 64. meshVao relies on this when it points attributes 3 to 7 at it.
struct Instance {
    Mat4 model;
    Vec4 colour;
};

struct Particle {
    // The centre is in xyz and the full side length in w; the vertex shader halves w because its
    // corners run from -1 to 1.
    Vec4 centreSize;
    Vec4 colour;
};

// Positions are in pixels from the top left corner. Upload writes the offsets out as 0, 8 and 16,
// so a change of member order or type must be made there too.
struct HudVertex {
    float x, y, u, v;
    uint8_t rgba[4];
};

// A run of HUD triangles drawn with one texture: 0 the font atlas, 1 the sprite.
struct HudRun {
    int texture;
    GLint first;
    GLsizei count;
};

// Light, fog and sky colours are read once in upload, so later changes to them have no effect.
// Boxes and HUD vertices may change each frame but not outgrow the buffers sized in upload, and
// the number of particles must stay as it was then.
struct Scene {
    std::vector<ember::Vertex> terrainVertices, boxVertices;
    std::vector<uint32_t> terrainIndices, boxIndices;
    Vec4 terrainColour{1.f};
    std::vector<Instance> boxes;
    std::vector<Particle> particles;
    std::vector<HudVertex> hud;
    std::vector<HudRun> hudRuns;
    std::vector<uint8_t> atlas;  // one byte a texel
    int atlasWidth = 0, atlasHeight = 0;
    std::vector<uint8_t> sprite;  // RGBA
    int spriteWidth = 0, spriteHeight = 0;
    Mat4 viewProjection{1.f};
    // Right and up span the particle quads; forward is only the axis along which particles are
    // sorted by depth.
    Vec3 eye{0.f}, right{1.f, 0.f, 0.f}, up{0.f, 1.f, 0.f}, forward{0.f, 0.f, 1.f};
    Vec3 toLight{0.f, 1.f, 0.f}, lightColour{1.f}, ambient{0.3f};
    Vec3 skyTop{0.f}, skyHorizon{0.f}, skyBottom{0.f}, fogColour{0.f};
    // The two must differ, since upload divides by their difference. With 20 and 120, a point 70
    // away gets (70 - 20) * 0.01 = 0.5 fog.
    float fogStart = 0.f, fogEnd = 1.f;
    // Each entry has the caster's position in xyz and the blob's radius in w, which the shader
    // divides by, so it must not be zero in a counted entry. The shader array also has eight
    // entries, which caps shadowCount at 8.
    std::array<Vec4, 8> shadows{};
    int shadowCount = 0;
    // x is the darkening at the centre and y the inverse of the height at which a shadow is gone.
    // Straight below a caster 20 up, the defaults give 1 - 0.55 * (1 - 20 / 40) = 0.725 of the
    // light.
    Vec2 shadowLook{0.55f, 1.f / 40.f};
};

// A mat4 attribute takes four locations, 3 to 6, which is why the colour sits at 7. Light and fog
// are worked out per vertex and interpolated. The normal goes through the model's 3x3 part and is
// normalised again, which holds for rotation and uniform scale; uToLight is used as given and must
// have unit length.
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColour;
uniform mat4 uViewProj;
uniform vec3 uToLight, uLightColour, uAmbient, uEye, uFog;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColour;
out vec3 vLight;
out float vFog;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLight = uAmbient + uLightColour * max(dot(normalize(mat3(iModel) * aNormal), uToLight), 0.0);
    vFog = clamp((length(world.xyz - uEye) - uFog.x) * uFog.y, 0.0, 1.0);
    vUv = aUv;
    vColour = iColour;
    gl_Position = uViewProj * world;
}
)";

// Shadows multiply, so overlapping blobs darken further, and the ambient part is darkened too. A
// surface level with or above the caster is skipped, which keeps a caster's shadow off whatever is
// over it. Darkness is full out to 0.45 of the radius and fades to nothing at the edge.
inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
in vec4 vColour;
in vec3 vLight;
in float vFog;
uniform sampler2D uTexture;
uniform vec3 uFogColour;
uniform int uShadowCount;
uniform vec4 uShadows[8];
uniform vec2 uShadowLook;
out vec4 fragColour;
void main() {
    float shade = 1.0;
    for (int i = 0; i < uShadowCount; ++i) {
        vec4 s = uShadows[i];
        float height = s.y - vWorld.y;
        if (height <= 0.0) continue;
        float spread = length(vWorld.xz - s.xz) / s.w;
        shade *= 1.0 - uShadowLook.x * (1.0 - smoothstep(0.45, 1.0, spread)) *
                 (1.0 - clamp(height * uShadowLook.y, 0.0, 1.0));
    }
    vec4 albedo = texture(uTexture, vUv) * vColour;
    vec3 colour = albedo.rgb * vLight * shade;
    fragColour = vec4(mix(colour, uFogColour, vFog), albedo.a);
}
)";

// Vertex ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), one triangle that covers the whole
// screen without a vertex buffer. With z equal to w the depth is exactly 1, the farthest value.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vNdc = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// Each pixel is taken back to the far plane to find its view direction. The square root makes the
// colour change fastest near the horizon: a direction with y = 0.25 is already halfway to the top
// colour.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uEye, uTop, uHorizon, uBottom;
out vec4 fragColour;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    float up = normalize(far.xyz / far.w - uEye).y;
    fragColour = vec4(up >= 0.0 ? mix(uHorizon, uTop, sqrt(up)) : mix(uHorizon, uBottom, sqrt(-up)), 1.0);
}
)";

// Ids 0 to 3 give the corners (-1, -1), (1, -1), (-1, 1) and (1, 1) in strip order. The quad is
// spread along the camera's right and up axes, so it faces the viewer.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iCentreSize;
layout(location = 1) in vec4 iColour;
uniform mat4 uViewProj;
uniform vec3 uRight, uUp;
out vec2 vCorner;
out vec4 vColour;
out vec3 vWorld;
void main() {
    vCorner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vWorld = iCentreSize.xyz + (uRight * vCorner.x + uUp * vCorner.y) * (0.5 * iCentreSize.w);
    vColour = iColour;
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// The quad is cut to a soft disc, solid to 0.55 of its radius; the corners beyond it are discarded
// before the fog is computed. Fog changes the colour only, so a distant particle keeps its
// opacity.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColour;
in vec3 vWorld;
uniform vec3 uEye, uFogColour, uFog;
out vec4 fragColour;
void main() {
    float falloff = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
    if (falloff <= 0.0) discard;
    float fog = clamp((length(vWorld - uEye) - uFog.x) * uFog.y, 0.0, 1.0);
    fragColour = vec4(mix(vColour.rgb, uFogColour, fog), vColour.a * falloff);
}
)";

// Pixels become clip coordinates with y turned over, as GL counts upwards. On an 800 by 600 screen
// (0, 0) becomes (-1, 1) and (400, 300) becomes (0, 0).
inline constexpr const char* kHudVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kHudFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUv) * vColour; }
)";

// A stage that does not compile has its log printed, and the program name is returned all the
// same, so callers learn of it from stderr only.
inline GLuint program(const char* vs, const char* fs) {
    const GLuint p = glCreateProgram();
    for (auto [stage, source] :
         {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
        const GLuint s = glCreateShader(stage);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024];
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            std::fprintf(stderr, "bare shader: %s\n", log);
        }
        glAttachShader(p, s);
        // The shader is still attached, so this only marks it; GL frees it when the program is
        // deleted.
        glDeleteShader(s);
    }
    glLinkProgram(p);
    return p;
}

// The new texture is left bound on return, which upload uses to set the atlas swizzle.
inline GLuint texture2d(GLint internal, int w, int h, GLenum format, const uint8_t* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // By default GL expects rows padded to four bytes. A one-byte atlas 30 texels wide would then
    // be read as 32 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // The minifying filter below reads mip levels, and without a full chain the texture would
    // count as incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t;
}

// Its own SDL window and GL 3.3 core context, like the engine's.
class Loop {
  public:
    bool open(int width, int height, std::string* error) {
        width_ = width;
        height_ = height;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(error);
        // SDL reads these when it creates the window and context, so they must be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("bare", 0, 0, width, height, SDL_WINDOW_OPENGL);
        if (!window_) return fail(error);
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return fail(error);
        makeCurrent();
        // Without this a swap could wait for the display's refresh, and the timing would show that
        // instead of the work.
        SDL_GL_SetSwapInterval(0);
        return true;
    }

    // The context is made current first because the GL deletes act on the current one, which may
    // belong to another loop. If upload never ran the names are all 0, which GL ignores.
    ~Loop() {
        if (!context_) return;
        makeCurrent();
        glDeleteProgram(lit_);
        glDeleteProgram(sky_);
        glDeleteProgram(particle_);
        glDeleteProgram(hud_);
        glDeleteBuffers(GLsizei(buffers_.size()), buffers_.data());
        glDeleteVertexArrays(GLsizei(vaos_.size()), vaos_.data());
        glDeleteTextures(3, textures_.data());
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

    // Needs the context from open to be current, and belongs once per loop: a second call would
    // overwrite the names the destructor frees.
    void upload(const Scene& s) {
        scene_ = &s;
        lit_ = program(kLitVertex, kLitFragment);
        sky_ = program(kSkyVertex, kSkyFragment);
        particle_ = program(kParticleVertex, kParticleFragment);
        hud_ = program(kHudVertex, kHudFragment);
        glGenBuffers(GLsizei(buffers_.size()), buffers_.data());
        glGenVertexArrays(GLsizei(vaos_.size()), vaos_.data());
        // Terrain and boxes sample this single white texel, so their colour is unchanged but the
        // texture fetch is still paid for.
        const uint8_t white[4] = {255, 255, 255, 255};
        textures_[0] = texture2d(GL_RGBA8, 1, 1, GL_RGBA, white);
        textures_[1] = texture2d(GL_R8, s.atlasWidth, s.atlasHeight, GL_RED, s.atlas.data());
        // The atlas's single channel is read as alpha with white colour, so the HUD shader can
        // treat glyphs and sprite alike. It applies to the texture still bound, so it must come
        // before the sprite is created.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        textures_[2] = texture2d(GL_RGBA8, s.spriteWidth, s.spriteHeight, GL_RGBA, s.sprite.data());

        // The terrain is one instance with an identity matrix, which lets it share the boxes'
        // program and vertex layout.
        const Instance terrain{Mat4(1.f), s.terrainColour};
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[kTerrainInstance]);
        glBufferData(GL_ARRAY_BUFFER, sizeof terrain, &terrain, GL_STATIC_DRAW);
        meshVao(vaos_[0], buffers_[kTerrainVertices], buffers_[kTerrainIndices],
                buffers_[kTerrainInstance], s.terrainVertices, s.terrainIndices);
        // Null data only reserves storage; frameWithoutSwap fills it each frame and cannot write
        // past this size.
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[kBoxInstances]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.boxes.size() * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
        meshVao(vaos_[1], buffers_[kBoxVertices], buffers_[kBoxIndices], buffers_[kBoxInstances],
                s.boxVertices, s.boxIndices);

        glBindVertexArray(vaos_[2]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[kParticles]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.particles.size() * sizeof(Particle)), nullptr,
                     GL_STREAM_DRAW);
        for (GLuint loc = 0; loc < 2; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Particle),
                                  (void*)(loc * sizeof(Vec4)));
            // The attributes step once per particle, not per vertex; the four corners come from
            // gl_VertexID.
            glVertexAttribDivisor(loc, 1);
        }

        glBindVertexArray(vaos_[3]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[kHud]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.hud.size() * sizeof(HudVertex)), nullptr,
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(HudVertex), (void*)0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(HudVertex), (void*)8);
        glEnableVertexAttribArray(2);
        // GL_TRUE scales the bytes, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(HudVertex), (void*)16);
        glBindVertexArray(0);
        // Sized here so that sorting in a frame needs no allocation.
        sorted_.resize(s.particles.size());
        order_.reserve(s.particles.size());

        // Uniforms that stay for the run are set once, as a plain loop would.
        glUseProgram(lit_);
        glUniform1i(glGetUniformLocation(lit_, "uTexture"), 0);
        glUniform3fv(glGetUniformLocation(lit_, "uToLight"), 1, &s.toLight[0]);
        glUniform3fv(glGetUniformLocation(lit_, "uLightColour"), 1, &s.lightColour[0]);
        glUniform3fv(glGetUniformLocation(lit_, "uAmbient"), 1, &s.ambient[0]);
        glUniform3fv(glGetUniformLocation(lit_, "uFogColour"), 1, &s.fogColour[0]);
        // The range is inverted once so the shaders multiply instead of dividing. They read only x
        // and y.
        const Vec3 fog(s.fogStart, 1.f / (s.fogEnd - s.fogStart), 1.f);
        glUniform3fv(glGetUniformLocation(lit_, "uFog"), 1, &fog[0]);
        glUniform2fv(glGetUniformLocation(lit_, "uShadowLook"), 1, &s.shadowLook[0]);
        glUseProgram(particle_);
        glUniform3fv(glGetUniformLocation(particle_, "uFogColour"), 1, &s.fogColour[0]);
        glUniform3fv(glGetUniformLocation(particle_, "uFog"), 1, &fog[0]);
        glUseProgram(sky_);
        glUniform3fv(glGetUniformLocation(sky_, "uTop"), 1, &s.skyTop[0]);
        glUniform3fv(glGetUniformLocation(sky_, "uHorizon"), 1, &s.skyHorizon[0]);
        glUniform3fv(glGetUniformLocation(sky_, "uBottom"), 1, &s.skyBottom[0]);
        glUseProgram(hud_);
        glUniform1i(glGetUniformLocation(hud_, "uTexture"), 0);
        glUniform2f(glGetUniformLocation(hud_, "uScreen"), float(width_), float(height_));
        glUseProgram(0);
        // The values must follow the field order of u_. All are GLint, so two swapped entries
        // would still compile and send data to the wrong uniform.
        u_ = {glGetUniformLocation(lit_, "uViewProj"),
              glGetUniformLocation(lit_, "uEye"),
              glGetUniformLocation(lit_, "uShadowCount"),
              glGetUniformLocation(lit_, "uShadows"),
              glGetUniformLocation(sky_, "uInverseViewProj"),
              glGetUniformLocation(sky_, "uEye"),
              glGetUniformLocation(particle_, "uViewProj"),
              glGetUniformLocation(particle_, "uRight"),
              glGetUniformLocation(particle_, "uUp"),
              glGetUniformLocation(particle_, "uEye")};
    }

    // One frame; the caller waits for the GPU.
    void frame() {
        frameWithoutSwap();
        SDL_GL_SwapWindow(window_);
    }

    // Needs upload first, as scene_ is null until then. It sets the depth, cull and mask state it
    // depends on at the start, because the end of the previous frame leaves them changed.
    void frameWithoutSwap() {
        const Scene& s = *scene_;
        glViewport(0, 0, width_, height_);
        glEnable(GL_DEPTH_TEST);
        // The sky lies at depth 1, equal to the cleared value, so GL_LESS would reject it.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        // glClear obeys the depth mask, which the previous frame left off; the depth buffer would
        // otherwise keep its old contents.
        glDepthMask(GL_TRUE);
        glClearColor(s.skyHorizon.r, s.skyHorizon.g, s.skyHorizon.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        // Camera and moving things change every frame in a game.
        glUseProgram(lit_);
        glUniformMatrix4fv(u_.litViewProj, 1, GL_FALSE, &s.viewProjection[0][0]);
        glUniform3fv(u_.litEye, 1, &s.eye[0]);
        glUniform1i(u_.shadowCount, s.shadowCount);
        glUniform4fv(u_.shadows, 8, &s.shadows[0][0]);
        glActiveTexture(GL_TEXTURE0);
        // The last HUD run of the previous frame left its own texture bound.
        glBindTexture(GL_TEXTURE_2D, textures_[0]);
        glBindVertexArray(vaos_[0]);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(s.terrainIndices.size()), GL_UNSIGNED_INT,
                                nullptr, 1);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[kBoxInstances]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(s.boxes.size() * sizeof(Instance)),
                        s.boxes.data());
        glBindVertexArray(vaos_[1]);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(s.boxIndices.size()), GL_UNSIGNED_INT,
                                nullptr, GLsizei(s.boxes.size()));

        glUseProgram(sky_);
        const Mat4 inverse = glm::inverse(s.viewProjection);
        glUniformMatrix4fv(u_.skyInverse, 1, GL_FALSE, &inverse[0][0]);
        glUniform3fv(u_.skyEye, 1, &s.eye[0]);
        // The sky comes after the solid geometry so that hidden pixels fail the depth test. Writes
        // then stay off for the particles, which are hidden by solid things but do not cut into
        // each other.
        glDepthMask(GL_FALSE);
        // This vertex array has no attributes; the core profile just requires one to be bound for
        // a draw.
        glBindVertexArray(vaos_[4]);
        glDrawArrays(GL_TRIANGLES, 0, 3);

        // Blended particles need far-to-near order whatever draws them.
        order_.clear();
        // The key is the distance along the view direction, not the straight-line distance to the
        // eye.
        for (uint32_t i = 0; i < s.particles.size(); ++i)
            order_.push_back({glm::dot(Vec3(s.particles[i].centreSize) - s.eye, s.forward), i});
        // Small pairs of depth and index are sorted, so each particle is copied only once, into
        // its final place. The order of equal depths is unspecified.
        std::sort(order_.begin(), order_.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        // sorted_ keeps its length from upload, and that length is what is uploaded and drawn.
        for (size_t i = 0; i < order_.size(); ++i) sorted_[i] = s.particles[order_[i].second];
        glUseProgram(particle_);
        glUniformMatrix4fv(u_.particleViewProj, 1, GL_FALSE, &s.viewProjection[0][0]);
        glUniform3fv(u_.particleRight, 1, &s.right[0]);
        glUniform3fv(u_.particleUp, 1, &s.up[0]);
        glUniform3fv(u_.particleEye, 1, &s.eye[0]);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[kParticles]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sorted_.size() * sizeof(Particle)),
                        sorted_.data());
        glEnable(GL_BLEND);
        // Alpha has its own source factor so that coverage adds up properly: 0.5 over an opaque
        // 1.0 gives 0.5 + 0.5 = 1.0, where GL_SRC_ALPHA would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Stays off for the HUD as well, so neither particles nor HUD triangles depend on their
        // winding.
        glDisable(GL_CULL_FACE);
        glBindVertexArray(vaos_[2]);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(sorted_.size()));

        // HUD vertices have a fixed depth in the middle of the range and would be hidden by nearer
        // geometry if tested.
        glDisable(GL_DEPTH_TEST);
        glUseProgram(hud_);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[kHud]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(s.hud.size() * sizeof(HudVertex)),
                        s.hud.data());
        glBindVertexArray(vaos_[3]);
        for (const HudRun& r : s.hudRuns) {
            // Slot 0 is the white texel, so run texture 0 maps to slot 1 and 1 to slot 2.
            glBindTexture(GL_TEXTURE_2D, textures_[size_t(1 + r.texture)]);
            glDrawArrays(GL_TRIANGLES, r.first, r.count);
        }
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }

  private:
    // Indices into buffers_; kBufferCount must stay last because it gives the array its size.
    enum {
        kTerrainVertices,
        kTerrainIndices,
        kTerrainInstance,
        kBoxVertices,
        kBoxIndices,
        kBoxInstances,
        kParticles,
        kHud,
        kBufferCount
    };

    static bool fail(std::string* error) {
        if (error) *error = SDL_GetError();
        return false;
    }

    // Each glVertexAttribPointer call records the buffer bound to GL_ARRAY_BUFFER at that moment,
    // so vertices must be bound for attributes 0 to 2 and instances for 3 to 7. The index buffer
    // binding is stored in the vertex array itself, so it has to be made while that is bound.
    static void meshVao(GLuint vao, GLuint vertices, GLuint indices, GLuint instances,
                        const std::vector<ember::Vertex>& v, const std::vector<uint32_t>& i) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(ember::Vertex)), v.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = sizeof(ember::Vertex);
        glEnableVertexAttribArray(0);
        // The offsets 0, 12 and 24 require ember::Vertex to begin with position, normal and
        // texture coordinates as tightly packed floats.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)12);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)24);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(i.size() * sizeof(uint32_t)), i.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        // Steps 0 to 3 are the matrix columns and step 4, at byte 64, is the colour.
        for (GLuint c = 0; c < 5; ++c) {
            glEnableVertexAttribArray(3 + c);
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  (void*)(c * sizeof(Vec4)));
            glVertexAttribDivisor(3 + c, 1);
        }
    }

    // Not owned; the caller keeps the scene alive.
    const Scene* scene_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int width_ = 0, height_ = 0;
    GLuint lit_ = 0, sky_ = 0, particle_ = 0, hud_ = 0;
    std::array<GLuint, kBufferCount> buffers_{};
    // In order: terrain, boxes, particles, HUD and the empty one for the sky.
    std::array<GLuint, 5> vaos_{};
    std::array<GLuint, 3> textures_{};
    std::vector<std::pair<float, uint32_t>> order_;
    std::vector<Particle> sorted_;
    struct {
        GLint litViewProj, litEye, shadowCount, shadows, skyInverse, skyEye, particleViewProj,
            particleRight, particleUp, particleEye;
    } u_{};
};

// The fill-rate floor of the machine: its own window and context, each
// frame one clear and one flat quad over the whole screen. A play frame
// divided by this one holds steady on a shared machine, where both slow
// down together.
class FloorLoop {
  public:
    bool open(int width, int height, std::string* error) {
        width_ = width;
        height_ = height;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(error);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("floor", 0, 0, width, height, SDL_WINDOW_OPENGL);
        if (!window_) return fail(error);
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return fail(error);
        makeCurrent();
        SDL_GL_SetSwapInterval(0);
        // The shaders take no inputs, so the program is complete here and no upload step is
        // needed; the corners come from the vertex id.
        program_ = program(R"(#version 330 core
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)",
                           R"(#version 330 core
out vec4 fragColour;
void main() { fragColour = vec4(0.45, 0.62, 0.85, 1.0); }
)");
        glGenVertexArrays(1, &vao_);
        return true;
    }

    ~FloorLoop() {
        if (!context_) return;
        makeCurrent();
        glDeleteProgram(program_);
        glDeleteVertexArrays(1, &vao_);
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

    void frame() {
        draw();
        SDL_GL_SwapWindow(window_);
    }

    // The same frame presented as the game presents its own: the previous
    // frame is waited for just before the swap, so one frame is in flight.
    void frameInFlight() {
        draw();
        if (inFlight_) {
            // The wait ends after at most one second, given in nanoseconds. The flush bit makes
            // sure the fence has been sent to the GPU, without which the wait might not end
            // sooner.
            glClientWaitSync(inFlight_, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
            glDeleteSync(inFlight_);
        }
        SDL_GL_SwapWindow(window_);
        // Placed after the swap so that it covers this whole frame. The next call records its own
        // drawing first and only then waits here, which keeps the CPU and GPU overlapping.
        inFlight_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }

  private:
    // The quad covers the full viewport, so the cost follows the pixel count: 1280 by 720 means
    // 921,600 shaded pixels besides the clear.
    void draw() {
        glViewport(0, 0, width_, height_);
        glDepthMask(GL_TRUE);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(program_);
        glBindVertexArray(vao_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
    }
    static bool fail(std::string* error) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int width_ = 0, height_ = 0;
    GLuint program_ = 0, vao_ = 0;
    GLsync inFlight_ = nullptr;
};

}  // namespace bare
