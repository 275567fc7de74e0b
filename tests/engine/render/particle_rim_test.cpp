// Big soft particles are drawn only as far out as their rim still shows:
// a faint puff loses more of its edge than a dense one, and no pixel moves
// by more than the cut's share of its contrast.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/scene_object.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/camera.h"
#include "still_puff.h"
#include "window_world.h"

namespace ember::testing {
namespace {

constexpr int kWidth = 128, kHeight = 96;

struct Coverage {
    int lit = 0;  // pixels the puff changed at all
    Frame frame;
};

Coverage drawPuff(World& world, float rimCut) {
    world.findSubsystem<Renderer>()->particleRimCut = rimCut;
    world.frame();
    Coverage c;
    c.frame = lastFrame(world);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) c.lit += c.frame.at(x, y)[0] > 0 ? 1 : 0;
    return c;
}

TEST(ParticleRims, FaintPuffsLoseMoreRimAndNoPixelMovesMoreThanTheCut) {
    int previousLoss = -1;
    for (const float alpha : {1.f, 0.3f, 0.08f}) {
        SCOPED_TRACE(alpha);
        std::string error;
        auto world = makeWindowWorld(kWidth, kHeight, &error);
        ASSERT_TRUE(world) << error;
        world->create("Camera").add<Camera>(
            CameraDef{.clearColour = Vec4(0.f, 0.f, 0.f, 1.f), .clearToSky = false});
        SceneObject& source = world->create("Smoke");
        source.setPosition(Vec3(0.f, 0.f, 10.f));
        const Vec4 colour(1.f, 1.f, 1.f, alpha);
        auto& puff = source.add<ParticleEmitter>(stillPuff(colour));
        puff.emit(1);
        world->frame();
        const float cut = world->findSubsystem<Renderer>()->particleRimCut;
        ASSERT_GT(cut, 0.f);
        const Coverage whole = drawPuff(*world, 0.f);
        const Coverage trimmed = drawPuff(*world, cut);
        ASSERT_GT(whole.lit, 200);  // big on the screen: drawn as a disc
        EXPECT_LT(trimmed.lit, whole.lit);
        const int loss = whole.lit - trimmed.lit;
        EXPECT_GT(loss, previousLoss);
        previousLoss = loss;
        int worst = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                worst = std::max(
                    worst, std::abs(int(whole.frame.at(x, y)[0]) - int(trimmed.frame.at(x, y)[0])));
        EXPECT_LE(worst, int(cut * 255.f) + 2);
    }
}

}  // namespace
}  // namespace ember::testing
