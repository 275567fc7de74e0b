// Contact begin/end and trigger entry/exit as the behaviours see them.
#include <gtest/gtest.h>

#include "engine/physics/physics_scene.h"

namespace ember::testing {
namespace {

TEST(Contacts, BounceEndsAndBeginsAgainOnBothObjects) {
    PhysicsScene s;
    SceneObject& ground = s.ground();
    // Both surfaces are made bouncy so that the ball leaves the ground again and the first contact
    // really ends.
    ground.get<BoxCollider>()->bounciness = 0.9f;
    SceneObject& ball = s.ball("Ball", {0.f, 3.f, 0.f});
    ball.get<SphereCollider>()->bounciness = 0.9f;
    auto& onBall = ball.add<Recorder>();
    auto& onGround = ground.add<Recorder>();

    s.steps(200);
    // Asserted before the entries are read by index, so a run with too few events stops here.
    ASSERT_GE(onBall.events.size(), 3u);
    EXPECT_EQ(onBall.events[0], "begin Ground");
    EXPECT_EQ(onBall.events[1], "end Ground");
    EXPECT_EQ(onBall.events[2], "begin Ground");
    // Both sides have to hear of each begin and end, so their lists must be equally long.
    ASSERT_EQ(onGround.events.size(), onBall.events.size());
    EXPECT_EQ(onGround.events[0], "begin Ball");
    EXPECT_EQ(onGround.events[1], "end Ball");
}

TEST(Contacts, RestingGivesOneBeginAndLiftOffOneEnd) {
    PhysicsScene s;
    s.ground();
    SceneObject& crate = s.box("Crate", {0.f, 0.6f, 0.f}, Vec3(1.f));
    auto& rec = crate.add<Recorder>();
    s.steps(100);
    // The crate starts 0.1 m above the ground and lies there for most of the 2 s. A contact that
    // lasts must not be reported again on later steps.
    EXPECT_EQ(rec.events, std::vector<std::string>{"begin Ground"});

    auto& body = *crate.get<RigidBody>();
    // A force acts for one step, so it has to be added again before each of the 50 steps to lift
    // the crate.
    for (int i = 0; i < 50; ++i) {
        body.addForce({0.f, 30.f, 0.f});
        s.steps(1);
    }
    EXPECT_EQ(rec.events, (std::vector<std::string>{"begin Ground", "end Ground"}));
    EXPECT_GT(crate.position().y, 2.f);
}

TEST(Contacts, TwoOverlappingContactsEndSeparately) {
    PhysicsScene s;
    SceneObject& left = s.ground("Left", {-2.f, -0.5f, 0.f}, {2.f, 1.f, 2.f});
    s.ground("Right", {2.f, -0.5f, 0.f}, {2.f, 1.f, 2.f});
    // The plank is 6 m long and covers both supports, x from -3 to -1 and from 1 to 3, starting
    // 0.05 m above their tops.
    SceneObject& plank = s.box("Plank", {0.f, 0.3f, 0.f}, {6.f, 0.5f, 1.f});
    auto& rec = plank.add<Recorder>();
    s.steps(50);
    EXPECT_EQ(rec.count("begin Left"), 1);
    EXPECT_EQ(rec.count("begin Right"), 1);
    EXPECT_EQ(rec.events.size(), 2u);

    // Switching off a support ends its contact without any movement apart. One step is enough to
    // report it and too short for the plank to tip off the other support.
    left.setActive(false);
    s.steps(1);
    EXPECT_EQ(rec.count("end Left"), 1);
    EXPECT_EQ(rec.count("end Right"), 0);
}

TEST(Contacts, ContactCarriesTheOtherSidesPointAndNormal) {
    PhysicsScene s;
    s.ground();
    SceneObject& ball = s.ball("Ball", {0.f, 2.f, 0.f});
    struct Probe : BehaviourOf<Probe> {
        Contact first;
        bool seen = false;
        void onContactBegin(const Contact& c) override {
            // Keeps the first contact, since a later one after a small bounce would carry a much
            // lower speed.
            if (!seen) first = c;
            seen = true;
        }
    };
    auto& probe = ball.add<Probe>();
    s.steps(60);
    // Stops the test if nothing was touched, because the checks below follow the stored contact's
    // pointer to the other object.
    ASSERT_TRUE(probe.seen);
    EXPECT_EQ(probe.first.other->name(), "Ground");
    EXPECT_NEAR(probe.first.normal.y, 1.f, 1e-3f);  // from the ground towards the ball
    EXPECT_NEAR(probe.first.point.y, 0.f, 0.05f);
    // The ball falls 1.5 m before touching, which gives about 5.4 m/s, so 1 is a loose lower
    // bound.
    EXPECT_GT(probe.first.relativeSpeed, 1.f);
}

TEST(Triggers, EnterAndExitOncePerPassWithoutStoppingTheBody) {
    PhysicsScene s;
    SceneObject& gate = s.world.create("Gate");
    gate.setTag("HurdleHeli");
    gate.add<BoxCollider>(BoxColliderDef{.size = {1.f, 4.f, 4.f}});
    gate.get<BoxCollider>()->setTrigger(true);
    auto& onGate = gate.add<Recorder>();

    SceneObject& heli = s.ball("Heli", {-5.f, 0.f, 0.f});
    auto& body = *heli.get<RigidBody>();
    body.setUseGravity(false);
    body.setVelocity({10.f, 0.f, 0.f});
    auto& onHeli = heli.add<Recorder>();

    // In 2 s at 10 m/s the ball travels from x = -5 to 15, right through the 1 m deep gate.
    s.steps(100);  // through and out
    EXPECT_EQ(onHeli.events, (std::vector<std::string>{"enter Gate", "exit Gate"}));
    EXPECT_EQ(onGate.events, (std::vector<std::string>{"enter Heli", "exit Heli"}));
    // An unchanged speed shows that the gate reported the ball without pushing back.
    EXPECT_NEAR(body.velocity().x, 10.f, 1e-4f);

    body.setVelocity({-10.f, 0.f, 0.f});
    // 200 steps take the ball 40 m back, from 15 to -25. The counts below are 2 because the
    // recorder still holds the first pass.
    s.steps(200);  // back through
    EXPECT_EQ(onHeli.count("enter Gate"), 2);
    EXPECT_EQ(onHeli.count("exit Gate"), 2);
}

TEST(Triggers, ATriggerRidingOnABodyFindsStaticColliders) {
    PhysicsScene s;
    s.ground();
    SceneObject& heli = s.box("Heli", {0.f, 3.f, 0.f}, Vec3(1.f));
    SceneObject& sensor = s.world.create("Sensor", &heli);
    // The sensor reaches 1.3 m below the body's centre, so it enters the ground while the body is
    // still falling and stays in it once the body rests at 0.5.
    sensor.setLocalPosition({0.f, -1.f, 0.f});
    sensor.add<SphereCollider>(SphereColliderDef{.radius = 0.3f});
    sensor.get<SphereCollider>()->setTrigger(true);
    auto& onSensor = sensor.add<Recorder>();
    s.steps(150);
    EXPECT_EQ(onSensor.count("enter Ground"), 1);
    EXPECT_EQ(onSensor.count("enter Heli"), 0);  // never its own body
}

TEST(Contacts, ListenersOnlyHearWhileEnabled) {
    PhysicsScene s;
    s.ground();
    SceneObject& ball = s.ball("Ball", {0.f, 1.f, 0.f});
    auto& off = ball.add<Recorder>();
    // Two recorders sit on the same ball and one is switched off before the first step, so the
    // result shows that enabling works per behaviour and not per object.
    off.setEnabled(false);
    auto& on = ball.add<Recorder>();
    s.steps(60);
    EXPECT_TRUE(off.events.empty());
    EXPECT_EQ(on.count("begin Ground"), 1);
}

}  // namespace
}  // namespace ember::testing
