#include "game/gameplay/random_force.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/physics/rigid_body.h"
#include "game/gameplay/play_scene_fixture.h"

namespace ember {
namespace {

using testing::PlaySceneFixture;

struct Crash {
    PlaySceneFixture f;
    RandomForce* crash = nullptr;
    SceneObject* rotor = nullptr;
    SceneObject* rotor2 = nullptr;
    SceneObject* ground = nullptr;
    double start = 0.0;

    Crash() {
        f.world.prefs().setInt("tut2", 1);
        f.play(1);
        f.driver.runFrames(1);
        SceneObject& heli = f.world.create("CrashHelicopter");
        heli.setPosition(Vec3(0.f, 40.f, 0.f));
        heli.add<AudioSource>();
        crash = &heli.add<RandomForce>();
        rotor = &f.world.create("Rotor", &heli);
        rotor->setLocalPosition(Vec3(0.f, 2.f, 0.f));
        rotor2 = &f.world.create("TailRotor", &heli);
        crash->rotor = rotor;
        crash->rotor2 = rotor2;
        crash->fireParticle = &f.world.create("Fire", &heli);
        crash->fireParticle->setActive(false);
        crash->destroyerParticle = &f.world.create("Debris", &heli);
        crash->destroyerParticle->setActive(false);
        ground = &f.world.create("Field");
        ground->setTag("Ground");
        f.driver.runFrames(1);
        start = f.world.time().gameTime();
        crash->AddForce();
    }
    void at(double t) { f.runUntilGameTime(start + t); }
    void hitGround() {
        Contact c;
        c.other = ground;
        crash->onContactBegin(c);
    }
    SceneObject* gameOverUI() { return f.scene.hud->gameOverUI.get(); }
};

TEST(RandomForce, LevelEndsAtTenSecondsOrFourPointThreeAfterAnEarlierGroundContact) {
    for (std::optional<double> contactAt : {std::optional<double>{1.0}, std::optional<double>{}}) {
        Crash c;
        SCOPED_TRACE(contactAt ? "ground contact at 1 s" : "no ground contact");
        EXPECT_FALSE(c.f.isOn(c.f.scene.crashHidden));
        const double endAt = contactAt ? *contactAt + 4.3 : 10.0;
        if (contactAt) {
            c.at(*contactAt);
            c.hitGround();
            EXPECT_FALSE(c.crash->addForce);
        }
        c.at(2.95);
        EXPECT_EQ(c.rotor->parent(), &c.crash->object());
        c.at(3.05);
        EXPECT_EQ(c.rotor->parent(), nullptr);
        EXPECT_NEAR(c.rotor->position().y, 42.f, 1e-3f);
        EXPECT_TRUE(c.crash->fireParticle->activeSelf());
        EXPECT_TRUE(c.crash->destroyerParticle->activeSelf());
        EXPECT_TRUE(c.rotor->activeSelf());
        c.at(4.05);
        EXPECT_FALSE(c.rotor->activeSelf());
        EXPECT_FALSE(c.rotor2->activeSelf());

        c.at(endAt - 0.05);
        EXPECT_FALSE(c.f.isOn(c.gameOverUI()));
        c.at(endAt + 0.05);
        EXPECT_TRUE(c.f.isOn(c.gameOverUI()));
        EXPECT_TRUE(c.crash->gameOver);
        // Only one level end gets through.
        c.gameOverUI()->setActive(false);
        c.at(16.0);
        EXPECT_FALSE(c.f.isOn(c.gameOverUI()));
    }
}

TEST(RandomForce, ContactsOutsideAPushOrOffTheGroundDoNothing) {
    Crash c;
    SceneObject& tree = c.f.world.create("Tree");
    Contact touchTree;
    touchTree.other = &tree;
    c.crash->onContactBegin(touchTree);
    EXPECT_TRUE(c.crash->addForce);

    // An idle helicopter (no AddForce yet) ignores the ground.
    SceneObject& idle = c.f.world.create("IdleHelicopter");
    auto& parked = idle.add<RandomForce>();
    Contact touchGround;
    touchGround.other = c.ground;
    parked.onContactBegin(touchGround);
    EXPECT_FALSE(parked.isInvoking("GameOver"));
    EXPECT_FALSE(parked.addForce);
}

TEST(RandomForce, PushesAlongTheBodysOwnAxesForFifteenSeconds) {
    World world;
    TestDriver driver(world);
    SceneObject& heli = world.create("CrashHelicopter");
    heli.setEulerAngles(Vec3(0.f, 90.f, 0.f));
    auto& body = heli.add<RigidBody>(RigidBodyDef{.useGravity = false,
                                                  .freezeRotationX = true,
                                                  .freezeRotationY = true,
                                                  .freezeRotationZ = true});
    auto& crash = heli.add<RandomForce>();
    driver.runFrames(1);
    crash.AddForce();
    driver.runFrames(30);
    const Vec3 local = glm::inverse(heli.rotation()) * body.velocity();
    EXPECT_GT(glm::dot(glm::normalize(local), glm::normalize(Vec3(5.f, -10.f, 7.f))), 0.999f);

    driver.runUntil([&] { return world.time().gameTime() - crash.startTime >= 15.05; }, 10000);
    const Vec3 coasting = body.velocity();
    driver.runFrames(30);
    EXPECT_NEAR(glm::distance(body.velocity(), coasting), 0.f, 1e-3f);
    EXPECT_TRUE(crash.addForce);
}

}  // namespace
}  // namespace ember
