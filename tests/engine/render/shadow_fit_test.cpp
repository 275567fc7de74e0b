// Blob shadows are shaded on each mesh only inside the part of the screen
// where the shadows can reach that mesh: the picture is the same pixel for
// pixel as with the shade over every shadow's whole reach.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "window_world.h"

namespace ember::testing {
namespace {

constexpr int kWidth = 160, kHeight = 120;

MeshRenderer& solid(World& w, std::shared_ptr<Mesh> mesh, Vec3 at, Vec3 scale, Vec4 colour) {
    SceneObject& o = w.create("Solid");
    o.setPosition(at);
    o.setLocalScale(scale);
    auto& r = o.add<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material.colour = colour;
    return r;
}

// How many pixels differ between two frames, and how many are darker in
// `shaded` than in `plain`.
struct Difference {
    int differ = 0, darker = 0;
};
Difference compare(const Frame& plain, const Frame& shaded) {
    Difference d;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t *a = plain.at(x, y), *b = shaded.at(x, y);
            const bool same = a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
            d.differ += same ? 0 : 1;
            d.darker += b[1] + 2 < a[1] ? 1 : 0;
        }
    return d;
}

TEST(ShadowFit, TheShadedPictureIsTheSameAsOverTheShadowsWholeReach) {
    // A caster at each height over the ground: its reach (40 m down) then
    // ends in the air, meets the roofs, or runs past the flat water to the
    // hillside below; seen from a chase camera behind and above.
    struct Case {
        float height;
        Vec3 at;
    };
    const Case cases[] = {{3.f, {0.f, 0.f, 0.f}},
                          {12.f, {4.f, 0.f, 6.f}},
                          {30.f, {-6.f, 0.f, -4.f}},
                          {39.f, {0.f, 0.f, 10.f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        std::string error;
        auto world = makeWindowWorld(kWidth, kHeight, &error);
        ASSERT_TRUE(world) << error;
        SceneObject& sun = world->create("Sun");
        sun.setEulerAngles(Vec3(50.f, 30.f, 0.f));
        sun.add<Light>();
        SceneObject& eye = world->create("Camera");
        eye.setPosition(c.at + Vec3(0.f, c.height + 14.f, -26.f));
        eye.lookAt(c.at);
        eye.add<Camera>(CameraDef{.clearColour = Vec4(0.5f, 0.6f, 0.8f, 1.f), .clearToSky = false});
        // A sloping ground big enough to be drawn in chunks, flat water over
        // part of it, and a row of houses sharing one mesh (one batch, some
        // of them out of the shadow).
        constexpr int kSide = 71;
        std::vector<float> heights;
        for (int r = 0; r < kSide; ++r)
            for (int k = 0; k < kSide; ++k)
                heights.push_back(0.1f * float(k) - 3.f + 0.5f * std::sin(0.3f * float(r)));
        SceneObject& land = world->create("Land");
        land.setPosition(Vec3(-35.f, 0.f, -35.f));
        auto& ground = land.add<MeshRenderer>();
        ground.mesh = Mesh::terrain(kSide, kSide, 1.f, heights);
        ground.material.colour = Vec4(0.4f, 0.6f, 0.3f, 1.f);
        solid(*world, Mesh::plane(20.f, 30.f), Vec3(-8.f, -1.f, 0.f), Vec3(1.f),
              Vec4(0.2f, 0.4f, 0.6f, 1.f));
        const auto box = Mesh::box();
        for (int i = 0; i < 5; ++i)
            solid(*world, box, Vec3(-12.f + 6.f * float(i), 1.5f, 4.f),
                  Vec3(4.f, 3.f + float(i), 4.f), Vec4(0.8f, 0.7f, 0.6f, 1.f));
        MeshRenderer& caster = solid(*world, box, c.at + Vec3(0.f, c.height, 0.f), Vec3(2.f),
                                     Vec4(0.9f, 0.1f, 0.1f, 1.f));
        caster.blobShadowRadius = 7.f;
        Renderer& renderer = *world->findSubsystem<Renderer>();

        world->frame();
        const Frame plain = lastFrame(*world);
        caster.castsBlobShadow = true;
        renderer.fitShadows = false;
        world->frame();
        const Frame whole = lastFrame(*world);
        renderer.fitShadows = true;
        world->frame();
        const Frame fitted = lastFrame(*world);

        EXPECT_GT(compare(plain, whole).darker, 40);  // the shadow shows
        EXPECT_EQ(compare(whole, fitted).differ, 0);
        EXPECT_GT(renderer.stats().chunksDrawn, 1);
    }
}

}  // namespace
}  // namespace ember::testing
