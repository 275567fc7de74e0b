// What a particle's solid middle does to the picture: smoke lays its colour
// over what is behind in its own share, the farther puff first; glow adds
// its colour weighted by its alpha. Worked out by hand for each case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/camera.h"
#include "still_puff.h"
#include "window_world.h"

namespace ember::testing {
namespace {

struct Puff {
    float z;  // the camera looks down +z from the origin
    Vec4 colour;
    bool glow = false;
};

struct Case {
    const char* name;
    Vec3 background;
    std::vector<Puff> puffs;  // in the order they are made, not drawn
    Vec3 expected;
};

TEST(ParticleBlend, SmokeLiesOverInItsShareAndGlowAdds) {
    const Case cases[] = {
        {"one puff of smoke",
         {0.f, 0.f, 0.4f},
         {{10.f, {1.f, 0.5f, 0.f, 0.6f}}},
         {0.6f, 0.3f, 0.16f}},
        {"the nearer puff over the farther, whatever the order they came in",
         {0.f, 0.f, 0.f},
         {{8.f, {0.f, 1.f, 0.f, 0.5f}}, {12.f, {1.f, 0.f, 0.f, 0.5f}}},
         {0.25f, 0.5f, 0.f}},
        {"glow adds its colour in its alpha's share",
         {0.2f, 0.2f, 0.2f},
         {{10.f, {0.5f, 0.25f, 0.f, 0.8f}, true}},
         {0.6f, 0.4f, 0.2f}},
        {"glow over smoke nearer than it",
         {0.f, 0.f, 0.f},
         {{9.f, {0.f, 0.f, 1.f, 0.5f}}, {12.f, {1.f, 0.f, 0.f, 0.5f}, true}},
         {0.5f, 0.f, 0.5f}},
    };
    constexpr int kWidth = 64, kHeight = 48;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto world = makeWindowWorld(kWidth, kHeight, &error);
        ASSERT_TRUE(world) << error;
        world->create("Camera").add<Camera>(
            CameraDef{.clearColour = Vec4(c.background, 1.f), .clearToSky = false});
        for (const Puff& p : c.puffs) {
            SceneObject& source = world->create("Puff");
            source.setPosition(Vec3(0.f, 0.f, p.z));
            auto& e = source.add<ParticleEmitter>(stillPuff(p.colour, p.glow));
            e.emit(1);
        }
        world->frame();
        world->frame();
        const Frame f = lastFrame(*world);
        ASSERT_EQ(f.width, kWidth);
        const uint8_t* middle = f.at(kWidth / 2, kHeight / 2);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(middle[ch], c.expected[ch] * 255.f, 2.5f) << "channel " << ch;
    }
}

}  // namespace
}  // namespace ember::testing
