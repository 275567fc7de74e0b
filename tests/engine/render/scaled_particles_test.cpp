// Blended particles drawn into a smaller target and blended on in one pass
// look like the same particles drawn at full size, and the scene's depth
// still decides what is in front: a box before the smoke stays whole, a wall
// hides the smoke behind it, and smoke out of view costs no pass at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/scene_object.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "window_world.h"

namespace ember::testing {
namespace {

constexpr int kWidth = 128, kHeight = 96;

struct Shot {
    Frame frame;
    int drawCalls = 0;
};

Shot shoot(World& world, int scale, bool particles = true) {
    Renderer& r = *world.findSubsystem<Renderer>();
    r.blendedParticleScale = scale;
    r.passes =
        particles ? Renderer::passAll : Renderer::passAll & ~uint32_t(Renderer::passParticles);
    world.frame();
    return {lastFrame(world), r.stats().drawCalls};
}

int difference(const Frame& a, const Frame& b, int x, int y) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.at(x, y)[c] - b.at(x, y)[c]));
    return worst;
}

struct Case {
    const char* name;
    float puffZ;  // the camera looks down +z from the origin
    float boxZ;   // 0: no box
    float boxSize;
};

TEST(ScaledParticles, LookLikeFullSizeAndKeepTheScenesDepth) {
    const Case cases[] = {
        {"smoke in the open", 10.f, 0.f, 0.f},
        {"a box in front of the smoke", 10.f, 5.f, 1.2f},
        {"smoke behind a wall", 10.f, 6.f, 8.f},
        {"smoke behind the camera", -10.f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto world = makeWindowWorld(kWidth, kHeight, &error);
        ASSERT_TRUE(world) << error;
        world->create("Camera").add<Camera>(
            CameraDef{.clearColour = Vec4(0.f, 0.f, 0.2f, 1.f), .clearToSky = false});
        if (c.boxZ > 0.f) {
            SceneObject& box = world->create("Box");
            box.setPosition(Vec3(0.f, 0.f, c.boxZ));
            auto& r = box.add<MeshRenderer>();
            r.mesh = Mesh::box(Vec3(c.boxSize));
            r.material.lit = false;
            r.material.colour = Vec4(1.f, 0.f, 0.f, 1.f);
        }
        SceneObject& source = world->create("Smoke");
        source.setPosition(Vec3(0.f, 0.f, c.puffZ));
        const Vec4 colour(0.9f, 0.9f, 0.9f, 0.7f);
        auto& puffs = source.add<ParticleEmitter>(EmitterSettings{.rate = 0.f,
                                                                  .lifetime = 100.f,
                                                                  .startSpeed = 0.f,
                                                                  .spreadAngle = 0.f,
                                                                  .gravityFactor = 0.f,
                                                                  .startSize = 6.f,
                                                                  .endSize = 6.f,
                                                                  .startColour = colour,
                                                                  .endColour = colour});
        puffs.emit(1);
        world->frame();
        const Shot none = shoot(*world, 2, false);
        const Shot full = shoot(*world, 1);
        const Shot scaled = shoot(*world, 2);

        int changed = 0, worst = 0, offBox = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                changed += difference(none.frame, scaled.frame, x, y) > 0 ? 1 : 0;
                const int d = difference(full.frame, scaled.frame, x, y);
                worst = std::max(worst, d);
                offBox += d > 6 ? 1 : 0;
            }
        if (c.puffZ < 0.f || c.boxSize > 4.f) {
            // Nothing of the smoke shows, and no pass is spent on it when
            // it is out of view.
            EXPECT_EQ(changed, 0);
            if (c.puffZ < 0.f) {
                EXPECT_EQ(scaled.drawCalls, none.drawCalls);
            }
            continue;
        }
        EXPECT_GT(changed, 1500);
        if (c.boxZ > 0.f) {
            // The box's middle is untouched by the smoke behind it; only a
            // pixel-wide seam along its silhouette may differ from full size.
            for (int y = kHeight / 2 - 4; y < kHeight / 2 + 4; ++y)
                for (int x = kWidth / 2 - 4; x < kWidth / 2 + 4; ++x)
                    ASSERT_EQ(difference(none.frame, scaled.frame, x, y), 0) << x << "," << y;
            EXPECT_LT(offBox, 200);
        } else {
            // Soft smoke at half size in the open: within a few steps everywhere.
            EXPECT_LE(worst, 10);
        }
    }
}

}  // namespace
}  // namespace ember::testing
