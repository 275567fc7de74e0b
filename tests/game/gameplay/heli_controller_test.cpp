/*
 * Tests the helicopter's scene behaviour: hose, target arrow, crash and the push after
 * destruction. Most tests load a whole play scene through the fixture and advance game time,
 * because the HUD finds the helicopter late and the level ends by a delay. Presses go in through
 * the HUD and contacts straight into the handler, and the results are read from the scene's
 * objects. The push test needs no scene and builds a bare body in a world of its own.
 */
#include "game/gameplay/heli_controller.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/play_scene_fixture.h"

namespace ember {
namespace {

using testing::PlaySceneFixture;

Contact touching(SceneObject& other) {
    Contact c;
    c.other = &other;
    return c;
}

TEST(HeliController, FireButtonRunsTheHoseOnceTheHudHasFoundTheHelicopter) {
    PlaySceneFixture f;
    f.play(1);
    auto& s = f.scene;
    f.driver.runFrames(2);
    // Too early: the HUD looks for the helicopter after a second.
    s.hud->FirePessed();
    f.driver.runFrames(1);
    EXPECT_FALSE(s.heli->isFireOn);
    EXPECT_FALSE(s.water->isEmitting());
    EXPECT_FALSE(s.spray->isPlaying());

    // Just past the one-second lookup, so the same press that did nothing before now reaches the
    // helicopter.
    f.runUntilGameTime(1.05);
    ASSERT_EQ(s.hud->controller.get(), s.heli);
    s.hud->FirePessed();
    EXPECT_TRUE(s.heli->isFireOn);
    EXPECT_TRUE(s.spray->isPlaying());
    // The flag and the spray change within the call, while the water is checked only after a frame
    // has passed.
    f.driver.runFrames(1);
    EXPECT_TRUE(s.water->isEmitting());

    s.hud->FireReleased();
    EXPECT_FALSE(s.heli->isFireOn);
    EXPECT_TRUE(s.spray->isPaused());
    f.driver.runFrames(1);
    EXPECT_FALSE(s.water->isEmitting());
}

TEST(HeliController, FireWithSoundOffSetsTheFlagButPlaysNothing) {
    PlaySceneFixture f;
    // Here 1 stands for sound off, and it is stored before play so that the scene starts with it.
    f.world.prefs().setInt("sound", 1);
    f.play(1);
    f.runUntilGameTime(1.05);
    f.scene.hud->FirePessed();
    EXPECT_TRUE(f.scene.heli->isFireOn);
    EXPECT_FALSE(f.scene.spray->isPlaying());
    f.scene.hud->FireReleased();
    // Releasing must not pause a spray that never played.
    EXPECT_FALSE(f.scene.spray->isPaused());
}

TEST(HeliController, ArrowFollowsTheTargetEveryFrame) {
    PlaySceneFixture f;
    f.play(2);
    f.driver.runFrames(2);
    SceneObject& arrow = *f.scene.heli->arrow;
    SceneObject& target = *f.scene.heli->target;
    // The two points lie on opposite sides, so an arrow left facing the first would fail the
    // second. A dot product above 0.9999 allows an error of about 0.8 degrees.
    for (Vec3 at : {Vec3(200.f, 0.f, 50.f), Vec3(-40.f, 30.f, -80.f)}) {
        target.setPosition(at);
        f.driver.runFrames(1);
        const Vec3 wanted = glm::normalize(at - arrow.position());
        EXPECT_GT(glm::dot(arrow.forward(), wanted), 0.9999f);
    }
}

TEST(HeliController, EveryGroundContactBlastsAndEndsTheLevelFourPointThreeSecondsLater) {
    struct Touch {
        double at;
        bool ground;
    };
    struct Case {
        const char* name;
        std::vector<Touch> touches;
        std::vector<double> endsAt;  // each a level end of its own
    };
    // Times count from the start of the case. A ground touch at 1.0 gives an end at 1.0 + 4.3 =
    // 5.3, and the bounce at 2.0 adds its own at 6.3 instead of moving the first.
    const Case cases[] = {
        {"a tree only", {{0.5, false}}, {}},
        {"a tree, then the ground", {{0.2, false}, {1.0, true}}, {5.3}},
        {"the ground, a bounce, the ground again", {{1.0, true}, {2.0, true}}, {5.3, 6.3}},
    };
    for (const Case& c : cases) {
        PlaySceneFixture f;
        f.play(1);
        f.driver.runFrames(1);
        auto& s = f.scene;
        SCOPED_TRACE(c.name);
        SceneObject& ground = f.world.create("Field");
        ground.setTag("Ground");
        SceneObject& tree = f.world.create("Tree");
        AudioSource& speaker = *s.helicopter->get<AudioSource>();
        const double start = f.world.time().gameTime();
        for (const Touch& t : c.touches) {
            f.runUntilGameTime(start + t.at);
            const size_t before = speaker.oneShots().size();
            LogCapture log;
            s.heli->onContactBegin(touching(t.ground ? ground : tree));
            EXPECT_EQ(log.count("i am called22222222222"), 1);
            // "i am called" is also part of the line above.
            EXPECT_EQ(log.count("i am called"), t.ground ? 2 : 1);
            const auto shots = speaker.oneShots();
            ASSERT_EQ(shots.size(), before + (t.ground ? 1 : 0));
            if (t.ground) {
                EXPECT_EQ(shots.back().clip, s.heli->blast);
                EXPECT_FLOAT_EQ(shots.back().volumeScale, 0.4f);
                EXPECT_TRUE(s.heli->fireParticle->activeSelf());
                EXPECT_TRUE(s.heli->destroyerParticle->activeSelf());
            } else {
                // Holds only while no ground touch has come earlier in the case, so a tree has to
                // be listed before the ground.
                EXPECT_FALSE(s.heli->fireParticle->activeSelf());
            }
        }
        for (double end : c.endsAt) {
            f.runUntilGameTime(start + end - 0.05);
            EXPECT_FALSE(f.isOn(s.hud->gameOverUI.get())) << end;
            f.runUntilGameTime(start + end + 0.03);
            EXPECT_TRUE(f.isOn(s.hud->gameOverUI.get())) << end;
            EXPECT_TRUE(s.level->gameOver());
            s.hud->gameOverUI->setActive(false);  // to see the next end arrive
        }
        // Well past the last expected end: the loop has closed the panel, and a surplus end would
        // have opened it again.
        f.runUntilGameTime(start + 8.0);
        EXPECT_FALSE(f.isOn(s.hud->gameOverUI.get()));
        EXPECT_EQ(s.level->gameOver(), !c.endsAt.empty());
    }
}

TEST(HeliController, DestroyFlagPushesTheBodyAlongTheWorldDriftWhateverItsHeading) {
    for (Vec3 euler : {Vec3(0.f), Vec3(0.f, 90.f, 0.f), Vec3(30.f, -135.f, 10.f)}) {
        World world;
        TestDriver driver(world);
        SceneObject& heli = world.create("Helicopter");
        heli.setEulerAngles(euler);
        // Without gravity and with rotation frozen, neither falling nor turning can mix into the
        // measured direction.
        auto& body = heli.add<RigidBody>(RigidBodyDef{.useGravity = false,
                                                      .freezeRotationX = true,
                                                      .freezeRotationY = true,
                                                      .freezeRotationZ = true});
        heli.add<HeliController>().destroy = true;
        driver.runFrames(30);
        const Vec3 v = body.velocity();
        // A zero velocity cannot be normalised, so the test stops here if the body was not pushed.
        ASSERT_GT(glm::length(v), 0.f);
        EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(Vec3(40.f, 20.f, 60.f))), 0.999f)
            << euler.y;
    }
}

}  // namespace
}  // namespace ember
