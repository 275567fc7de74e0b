/*
 * Plays a crash through on game time and checks the rotors, the blast sound, the push and the
 * game-over panel. The first two tests put a helicopter into a built play scene and report ground
 * contacts by calling onContactBegin directly, so no collision has to happen. The last test needs
 * only a bare world with a RigidBody, because it measures velocity.
 */
#include "game/gameplay/random_force.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/audio_source.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/play_scene_fixture.h"
#include "game/sound/game_sounds.h"

namespace ember {
namespace {

using testing::PlaySceneFixture;

// A crash already under way: the constructor ends with AddForce, and `start` is read just before
// it with no frame between, so at(t) means t seconds after the push began.
struct Crash {
    PlaySceneFixture f;
    RandomForce* crash = nullptr;
    AudioSource* speaker = nullptr;
    SceneObject* rotor = nullptr;
    SceneObject* rotor2 = nullptr;
    SceneObject* ground = nullptr;
    double start = 0.0;

    Crash() {
        // Marks the tutorial as seen. Otherwise it would set the time scale to 0 about 7 s into
        // the level, and the later waits on game time would never be met.
        f.world.prefs().setInt("tut2", 1);
        f.play(1);
        f.driver.runFrames(1);
        SceneObject& heli = f.world.create("CrashHelicopter");
        heli.setPosition(Vec3(0.f, 40.f, 0.f));
        speaker = &heli.add<AudioSource>();
        crash = &heli.add<RandomForce>();
        crash->blast = GameSounds::crashBlast();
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

TEST(RandomForce, TheTimelineAsContactsFall) {
    struct Case {
        const char* name;
        std::vector<double> contacts;  // ground contacts, seconds after AddForce
        double endAt;
        int blasts;
    };
    // A contact at 1 s brings the end forward to 5.3 s, and a second one at 2 s does not move it.
    // With no contact by then the end comes at 10 s. Contacts at 12 s and 16 s are too late to
    // change it but still sound one blast.
    const Case cases[] = {
        {"ground at 1 s", {1.0}, 5.3, 1},
        {"no ground", {}, 10.0, 0},
        {"ground at 1 s and again at 2 s", {1.0, 2.0}, 5.3, 1},
        {"ground at 12 s, after the end", {12.0}, 10.0, 1},
        {"ground at 16 s, coasting", {16.0}, 10.0, 1},
    };
    for (const Case& k : cases) {
        Crash c;
        SCOPED_TRACE(k.name);
        EXPECT_FALSE(c.f.isOn(c.f.scene.crashHidden));
        int blasts = 0;
        // Delivers one contact and ties the blast to the state before it: a new one-shot must
        // appear exactly when addForce was still true. The contact clears the flag, so in the row
        // with 1 s and 2 s the second contact stays silent.
        auto touch = [&](double t) {
            c.at(t);
            const size_t before = c.speaker->oneShots().size();
            const bool pushing = c.crash->addForce;
            c.hitGround();
            EXPECT_FALSE(c.crash->addForce);
            const auto shots = c.speaker->oneShots();
            if (shots.size() > before) {
                ++blasts;
                EXPECT_EQ(shots.back().clip, c.crash->blast);
                EXPECT_FLOAT_EQ(shots.back().volumeScale, 0.4f);
            }
            EXPECT_EQ(shots.size() > before, pushing) << t;
        };
        size_t next = 0;
        // `next` lives outside the lambda, so each contact is delivered once across the three
        // calls below. This needs the contact times in ascending order.
        auto touchesUntil = [&](double t) {
            while (next < k.contacts.size() && k.contacts[next] <= t) touch(k.contacts[next++]);
        };
        touchesUntil(2.95);
        c.at(2.95);
        EXPECT_EQ(c.rotor->parent(), &c.crash->object());
        c.at(3.05);
        EXPECT_EQ(c.rotor->parent(), nullptr);
        // The rotor keeps its world position when it loses its parent: the helicopter at 40 plus
        // the local offset of 2 gives 42.
        EXPECT_NEAR(c.rotor->position().y, 42.f, 1e-3f);
        EXPECT_TRUE(c.crash->fireParticle->activeSelf());
        EXPECT_TRUE(c.crash->destroyerParticle->activeSelf());
        EXPECT_TRUE(c.rotor->activeSelf());
        c.at(4.05);
        EXPECT_FALSE(c.rotor->activeSelf());
        EXPECT_FALSE(c.rotor2->activeSelf());

        touchesUntil(k.endAt - 0.05);
        c.at(k.endAt - 0.05);
        EXPECT_FALSE(c.f.isOn(c.gameOverUI()));
        c.at(k.endAt + 0.05);
        EXPECT_TRUE(c.f.isOn(c.gameOverUI()));
        EXPECT_TRUE(c.crash->gameOver);
        // Only one level end gets through, whatever contacts follow.
        c.gameOverUI()->setActive(false);
        // With the panel switched off by hand, a second level end would show by switching it on
        // again. Running to 20 s covers the regular end at 10 s for the rows that ended at 5.3 s,
        // and the late contacts too.
        touchesUntil(20.0);
        c.at(20.0);
        EXPECT_FALSE(c.f.isOn(c.gameOverUI()));
        EXPECT_EQ(blasts, k.blasts);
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
    // No level end may be scheduled either, which is why isInvoking is checked along with the
    // flag.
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
    // A quarter turn makes the body's axes differ from the world's, so a push along world axes
    // would fail the direction check. Gravity is off and rotation frozen, which leaves the push as
    // the only thing shaping the velocity.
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

    // The level has ended at 10 s; the push goes on to 15 s.
    auto runTo = [&](double t) {
        driver.runUntil([&] { return world.time().gameTime() - crash.startTime >= t; }, 10000);
    };
    runTo(10.5);
    const float atTen = glm::length(body.velocity());
    runTo(14.5);
    EXPECT_GT(glm::length(body.velocity()), atTen + 1.f);
    runTo(15.05);
    const Vec3 coasting = body.velocity();
    driver.runFrames(30);
    // The velocity no longer changes after 15 s, yet addForce stays true. That is why a ground
    // contact at 16 s still sounds the blast in the timeline test.
    EXPECT_NEAR(glm::distance(body.velocity(), coasting), 0.f, 1e-3f);
    EXPECT_TRUE(crash.addForce);
}

}  // namespace
}  // namespace ember
