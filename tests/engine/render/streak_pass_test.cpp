// Particles drawn as streaks: a drop leaves a trail back along its flight,
// and drops of one stream close enough together join into one ribbon.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/camera.h"
#include "window_world.h"

namespace ember::testing {
namespace {

// A world with one emitter 10 m in front of the camera, plus the pixel reader the tests use. If
// the world can't be made, the constructor records a failure and returns early with camera and
// hose still null, so a test has to assert world before it touches them.
struct Stage {
    std::unique_ptr<World> world;
    Camera* camera = nullptr;
    ParticleEmitter* hose = nullptr;

    explicit Stage(const EmitterSettings& look) {
        std::string error;
        world = makeWindowWorld(64, 48, &error);
        if (!world) {
            ADD_FAILURE() << error;
            return;
        }
        SceneObject& eye = world->create("Camera");
        camera = &eye.add<Camera>(
            CameraDef{.clearColour = Vec4(0.f, 0.f, 0.f, 1.f), .clearToSky = false});
        SceneObject& nozzle = world->create("Hose");
        nozzle.setPosition(Vec3(0.f, 0.f, 10.f));
        nozzle.setEulerAngles(Vec3(0.f, 90.f, 0.f));  // across the view
        hose = &nozzle.add<ParticleEmitter>(look);
    }

    // How bright the frame is where a point of the world is seen.
    int brightnessAt(const Vec3& at) const {
        // Dividing by w gives device coordinates from -1 to 1, which are scaled to the 64 by 48
        // frame. Rows count downwards, so y is flipped: a point in the middle of the view lands on
        // pixel (32, 24).
        const Vec4 clip = camera->projectionMatrix() * camera->viewMatrix() * Vec4(at, 1.f);
        const int x = int((clip.x / clip.w * 0.5f + 0.5f) * 64.f);
        const int y = int((0.5f - clip.y / clip.w * 0.5f) * 48.f);
        // EXPECT records a miss but carries on, so the clamps below are what keep the read inside
        // the frame.
        EXPECT_TRUE(x >= 0 && x < 64 && y >= 0 && y < 48) << x << "," << y;
        const Frame f = lastFrame(*world);
        return f.at(std::clamp(x, 0, 63), std::clamp(y, 0, 47))[1];
    }
};

// With no gravity and no spread a drop flies in a straight line at a steady 6 m/s, so its velocity
// alone tells where it was and where it will be. The rate of 0 leaves emission to the test.
EmitterSettings drops() {
    return EmitterSettings{.rate = 0.f,
                           .lifetime = 10.f,
                           .startSpeed = 6.f,
                           .spreadAngle = 0.f,
                           .gravityFactor = 0.f,
                           .startSize = 1.f,
                           .endSize = 1.f,
                           .startColour = Vec4(1.f),
                           .endColour = Vec4(1.f)};
}

TEST(Streaks, ADropTrailsBackAlongItsFlight) {
    // A streak of 0 is the control: the same spot behind the drop has to stay dark without a
    // trail.
    for (const float streak : {0.f, 0.5f}) {
        SCOPED_TRACE(streak);
        EmitterSettings look = drops();
        look.streak = streak;
        Stage s(look);
        ASSERT_TRUE(s.world);
        s.hose->emit(1);
        for (int i = 0; i < 45; ++i) s.world->frame();
        ASSERT_EQ(s.hose->particleCount(), 1u);
        const Particle& p = s.hose->particles()[0];
        EXPECT_GT(s.brightnessAt(p.position), 100);
        // At 6 m/s this is 1.8 m from the drop's centre, well outside a drop 1 m in size, so light
        // there has to come from the trail.
        const int behind = s.brightnessAt(p.position - p.velocity * 0.3f);
        const int ahead = s.brightnessAt(p.position + p.velocity * 0.3f);
        if (streak > 0.f)
            EXPECT_GT(behind, 60);
        else
            EXPECT_LT(behind, 20);
        EXPECT_LT(ahead, 20);
    }
}

TEST(Streaks, DropsOfAStreamCloseTogetherJoinIntoOneRibbon) {
    struct Case {
        float join;  // metres
        bool joined;
    };
    // The drops fly 1.5 m apart.
    for (const Case c : {Case{0.f, false}, Case{1.f, false}, Case{2.f, true}}) {
        SCOPED_TRACE(c.join);
        EmitterSettings look = drops();
        // 6 m/s at 4 drops a second spaces them 6 / 4 = 1.5 m apart, between the join lengths 1
        // and 2 tried above.
        look.rate = 4.f;
        // Kept small so that a drop's own trail doesn't reach the midpoint and pass for a join.
        look.streak = 0.02f;
        look.streakJoin = c.join;
        Stage s(look);
        ASSERT_TRUE(s.world);
        s.hose->play();
        for (int i = 0; i < 40; ++i) s.world->frame();
        ASSERT_GE(s.hose->particleCount(), 2u);
        const Vec3 older = s.hose->particles()[0].position;
        const Vec3 newer = s.hose->particles()[1].position;
        // The cases only mean something at this spacing, so it is checked first. The midpoint is
        // then about 0.75 m from either centre, outside both drops.
        ASSERT_NEAR(glm::length(older - newer), 1.5f, 0.1f);
        const int between = s.brightnessAt((older + newer) * 0.5f);
        if (c.joined)
            EXPECT_GT(between, 100);
        else
            EXPECT_LT(between, 20);
    }
}

}  // namespace
}  // namespace ember::testing
