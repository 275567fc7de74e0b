#pragma once
// What one frame draws, gathered once and shared by every camera: meshes with
// their world transforms, particles, the light, the sky and fog, shadows.
#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shaders.h"
#include "engine/render/sky.h"

namespace ember {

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

// A particle drawn along its recent path: from `tail` to the head.
struct StreakInstance {
    Vec4 headSize;
    Vec4 colour;
    Vec4 tail;  // w: 1 when the tail runs on into the next streak, + 2 when the head does
};

struct RenderFrame {
    std::vector<PreparedMesh> meshes;
    std::vector<ParticleInstance> particles;         // blended: smoke, water
    std::vector<ParticleInstance> glowingParticles;  // added onto what is behind: fire
    std::vector<StreakInstance> streaks;             // blended, drawn along their flight: water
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
    // Draws inside the chunked meshes' multi-draws: each costs the driver
    // its own set-up on the calling thread.
    int chunkRuns = 0;
    // Mesh triangles handed to the driver (instances counted), before culling.
    int meshTriangles = 0;
    int particles = 0;
    int guiCommands = 0;
};

}  // namespace ember
