#pragma once
// What one frame draws, gathered once and shared by every camera: meshes with
// their world transforms, particles, the light, the sky and fog, shadows.
#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shaders.h"

namespace ember {

// The sky and fog of the frame, copied from the scene's Sky.
struct SkyLook {
    Vec3 top{0.32f, 0.52f, 0.85f};
    Vec3 horizon{0.78f, 0.86f, 0.95f};
    Vec3 bottom{0.55f, 0.58f, 0.62f};
    bool fog = true;
    Vec3 fogColour{0.74f, 0.80f, 0.88f};
    float fogStart = 180.f;
    float fogEnd = 520.f;
    float blobShadowStrength = 0.55f;
    float blobShadowFadeHeight = 40.f;
};

struct PreparedMesh {
    const MeshRenderer* renderer;
    const GpuMesh* gpu;
    GpuTexture texture;
    Mat4 model;
    Vec3 boundsMin, boundsMax;  // world space
    Vec3 centre;
};

struct ParticleInstance {
    Vec4 centreSize;
    Vec4 colour;
};

struct RenderFrame {
    std::vector<PreparedMesh> meshes;
    std::vector<ParticleInstance> particles;         // blended: smoke, water
    std::vector<ParticleInstance> glowingParticles;  // added onto what is behind: fire
    SkyLook sky;
    Vec3 toLight{0.f, 1.f, 0.f};
    Vec3 lightColour{0.f};
    Vec3 ambient{0.35f, 0.38f, 0.45f};
    std::array<Vec4, shaders::kMaxBlobShadows> shadows{};
    int shadowCount = 0;
};

// The camera's side of a draw.
struct ViewSetup {
    Mat4 view{1.f}, projection{1.f}, viewProjection{1.f};
    Vec3 eye{0.f}, right{1.f, 0.f, 0.f}, up{0.f, 1.f, 0.f}, forward{0.f, 0.f, 1.f};
};

struct FrameStats {
    int cameras = 0;
    int drawCalls = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int chunksDrawn = 0;
    int particles = 0;
    int guiCommands = 0;
};

}  // namespace ember
