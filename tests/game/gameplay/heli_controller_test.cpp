#include "game/gameplay/heli_controller.h"

#include <gtest/gtest.h>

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

    f.runUntilGameTime(1.05);
    ASSERT_EQ(s.hud->controller.get(), s.heli);
    s.hud->FirePessed();
    EXPECT_TRUE(s.heli->isFireOn);
    EXPECT_TRUE(s.spray->isPlaying());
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
    f.world.prefs().setInt("sound", 1);
    f.play(1);
    f.runUntilGameTime(1.05);
    f.scene.hud->FirePessed();
    EXPECT_TRUE(f.scene.heli->isFireOn);
    EXPECT_FALSE(f.scene.spray->isPlaying());
    f.scene.hud->FireReleased();
    EXPECT_FALSE(f.scene.spray->isPaused());
}

TEST(HeliController, ArrowFollowsTheTargetEveryFrame) {
    PlaySceneFixture f;
    f.play(2);
    f.driver.runFrames(2);
    SceneObject& arrow = *f.scene.heli->arrow;
    SceneObject& target = *f.scene.heli->target;
    for (Vec3 at : {Vec3(200.f, 0.f, 50.f), Vec3(-40.f, 30.f, -80.f)}) {
        target.setPosition(at);
        f.driver.runFrames(1);
        const Vec3 wanted = glm::normalize(at - arrow.position());
        EXPECT_GT(glm::dot(arrow.forward(), wanted), 0.9999f);
    }
}

TEST(HeliController, GroundContactCrashesAndEndsTheLevelAfterFourPointThreeSeconds) {
    PlaySceneFixture f;
    f.play(1);
    f.driver.runFrames(1);
    auto& s = f.scene;
    SceneObject& ground = f.world.create("Field");
    ground.setTag("Ground");
    SceneObject& tree = f.world.create("Tree");

    LogCapture log;
    s.heli->onContactBegin(touching(tree));
    EXPECT_EQ(log.count("i am called22222222222"), 1);
    EXPECT_EQ(log.count("i am called"), 1);  // the line above contains it
    EXPECT_FALSE(s.heli->fireParticle->activeSelf());

    const double crashAt = f.world.time().gameTime();
    s.heli->onContactBegin(touching(ground));
    EXPECT_TRUE(s.heli->fireParticle->activeSelf());
    EXPECT_TRUE(s.heli->destroyerParticle->activeSelf());
    EXPECT_EQ(log.count("i am called22222222222"), 2);
    EXPECT_EQ(log.count("i am called"), 3);

    f.runUntilGameTime(crashAt + 4.25);
    EXPECT_FALSE(s.level->gameOver());
    f.runUntilGameTime(crashAt + 4.32);
    EXPECT_TRUE(s.level->gameOver());
    EXPECT_TRUE(f.isOn(s.hud->gameOverUI.get()));
}

TEST(HeliController, DestroyFlagPushesTheBodyAlongTheWorldDrift) {
    World world;
    TestDriver driver(world);
    SceneObject& heli = world.create("Helicopter");
    auto& body = heli.add<RigidBody>(RigidBodyDef{.useGravity = false});
    heli.add<HeliController>().destroy = true;
    driver.runFrames(30);
    const Vec3 v = body.velocity();
    ASSERT_GT(glm::length(v), 0.f);
    EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(Vec3(40.f, 20.f, 60.f))), 0.999f);
}

}  // namespace
}  // namespace ember
