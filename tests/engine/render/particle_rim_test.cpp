// Big soft particles are drawn only as far out as their rim still shows:
// a faint puff loses more of its edge than a dense one, and no pixel moves
// by more than the cut's share of its contrast.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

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

Coverage drawPuff(World& world, float rimCut, bool squares = true) {
    world.findSubsystem<Renderer>()->particleRimCut = rimCut;
    world.findSubsystem<Renderer>()->squareParticles = squares;
    world.frame();
    Coverage c;
    c.frame = lastFrame(world);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) c.lit += c.frame.at(x, y)[0] > 0 ? 1 : 0;
    return c;
}

// One white puff over black, big on the screen, additive or not.
std::unique_ptr<World> puffWorld(float alpha, bool additive = false) {
    std::string error;
    auto world = makeWindowWorld(kWidth, kHeight, &error);
    EXPECT_TRUE(world) << error;
    if (!world) return nullptr;
    world->create("Camera").add<Camera>(
        CameraDef{.clearColour = Vec4(0.f, 0.f, 0.f, 1.f), .clearToSky = false});
    SceneObject& source = world->create("Smoke");
    source.setPosition(Vec3(0.f, 0.f, 4.f));
    auto& puff = source.add<ParticleEmitter>(stillPuff(Vec4(1.f, 1.f, 1.f, alpha), additive));
    puff.emit(1);
    world->frame();
    return world;
}

TEST(ParticleRims, FaintPuffsLoseMoreRimAndNoPixelMovesMoreThanTheCut) {
    int previousLoss = -1;
    for (const float alpha : {1.f, 0.3f, 0.08f}) {
        SCOPED_TRACE(alpha);
        auto world = puffWorld(alpha);
        ASSERT_TRUE(world);
        const float cut = world->findSubsystem<Renderer>()->particleRimCut;
        ASSERT_GT(cut, 0.f);
        const Coverage whole = drawPuff(*world, 0.f);
        const Coverage trimmed = drawPuff(*world, cut);
        ASSERT_GT(whole.lit, 200);  // big on the screen: its rim is cut
        // A dense puff's square may close round every pixel it lit; the
        // fainter ones lose strictly more.
        EXPECT_LE(trimmed.lit, whole.lit);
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

// The square round a puff's visible disc shows what the sixteen-sided
// polygon round it showed: the two differ only where the puff is fainter
// than the cut, so a square that closed inside the disc would fail.
TEST(ParticleRims, TheSquareShowsThePolygonsPuffButForRimsFainterThanTheCut) {
    struct Case {
        float alpha;
        bool additive;
    };
    for (const Case c : {Case{1.f, false}, Case{0.3f, false}, Case{0.08f, false}, Case{2.f, true},
                         Case{0.3f, true}}) {
        SCOPED_TRACE(::testing::Message() << c.alpha << (c.additive ? " additive" : ""));
        auto world = puffWorld(c.alpha, c.additive);
        ASSERT_TRUE(world);
        const float cut = world->findSubsystem<Renderer>()->particleRimCut;
        const Coverage polygon = drawPuff(*world, cut, false);
        const Coverage square = drawPuff(*world, cut, true);
        ASSERT_GT(polygon.lit, 200);
        EXPECT_GE(square.lit, polygon.lit);  // the square's corners hold faint rim
        const int faint = int(cut * 255.f) + 2;
        int differ = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int p = polygon.frame.at(x, y)[0], q = square.frame.at(x, y)[0];
                if (std::abs(p - q) <= 1) continue;
                ++differ;
                EXPECT_LE(std::max(p, q), faint) << x << "," << y;
            }
        EXPECT_LT(differ, square.lit / 4);
    }
}

}  // namespace
}  // namespace ember::testing
