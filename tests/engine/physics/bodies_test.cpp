// Rigid bodies: forces in the body's own axes and in world axes, the modes,
// following the object's transform, bad input, and bit-identical reruns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/log.h"
#include "engine/physics/physics_scene.h"

namespace ember::testing {
namespace {

// Gravity is off, so the velocity a test reads comes from what the test itself applied. The box
// has three different side lengths, so its resistance to turning differs per axis. The world keeps
// the object; the reference is good as long as the scene lives.
SceneObject& floatingBody(PhysicsScene& s, float mass, const Vec3& euler) {
    SceneObject& o = s.box("Body", {0.f, 10.f, 0.f}, {1.f, 2.f, 3.f}, mass);
    o.setEulerAngles(euler);
    o.get<RigidBody>()->setUseGravity(false);
    return o;
}

// The tolerance applies to each component by itself, not to the distance between the two vectors.
void expectNear(const Vec3& a, const Vec3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Bodies, ForceAlongOwnUpAxisOfATiltedBodyPushesAlongThatAxis) {
    PhysicsScene s;
    SceneObject& o = floatingBody(s, 2.f, {30.f, 45.f, 20.f});
    // Read before stepping, as the force acts along the axis the body has when the step runs.
    const Vec3 up = o.up();
    ASSERT_LT(up.y, 0.9f);  // really tilted
    o.get<RigidBody>()->addRelativeForce({0.f, 10.f, 0.f});
    s.steps(1);
    // Continuous force: F / m over one 0.02 s step.
    expectNear(o.get<RigidBody>()->velocity(), up * (10.f / 2.f * 0.02f), 1e-5f);
    s.steps(10);  // one step's worth only: nothing keeps pushing
    expectNear(o.get<RigidBody>()->velocity(), up * 0.1f, 1e-5f);
}

TEST(Bodies, TorqueAboutOwnUpAxisTurnsAboutThatAxis) {
    PhysicsScene s;
    SceneObject& o = floatingBody(s, 1.f, {0.f, 0.f, 40.f});
    // Without drag the speed after one step is exactly acceleration times time: 1 * 0.02 = 0.02
    // rad/s.
    o.get<RigidBody>()->setAngularDrag(0.f);
    // Acceleration mode leaves the body's inertia out, so the expected speed does not depend on
    // the shape of the box.
    o.get<RigidBody>()->addRelativeTorque({0.f, 1.f, 0.f}, ForceMode::acceleration);
    s.steps(1);
    const Vec3 w = o.get<RigidBody>()->angularVelocity();
    EXPECT_NEAR(glm::length(w), 0.02f, 1e-5f);
    // The dot product of two unit vectors is 1 when they point the same way. Turning about its own
    // up axis leaves that axis where it was, so it can be read after the step.
    EXPECT_NEAR(glm::dot(glm::normalize(w), o.up()), 1.f, 1e-4f);
}

struct ModeCase {
    ForceMode mode;
    float expectedSpeed;  // 4 N or 4 m/s² (etc.) on 2 kg over one 0.02 s step
};

class ForceModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ForceModes, WorldForceChangesVelocityByItsMode) {
    PhysicsScene s;
    // Turned by 90 degrees about y so that a force taken in the body's axes instead of the world's
    // would show up along z and fail the test.
    SceneObject& o = floatingBody(s, 2.f, {0.f, 90.f, 0.f});
    o.get<RigidBody>()->addForce({4.f, 0.f, 0.f}, GetParam().mode);
    s.steps(1);
    expectNear(o.get<RigidBody>()->velocity(), {GetParam().expectedSpeed, 0.f, 0.f}, 1e-5f);
}

// The four modes are the ways to combine mass and step length: force uses both (0.04 m/s),
// acceleration ignores the mass (0.08), impulse ignores the step (2), and velocityChange ignores
// both (4).
INSTANTIATE_TEST_SUITE_P(All, ForceModes,
                         ::testing::Values(ModeCase{ForceMode::force, 4.f / 2.f * 0.02f},
                                           ModeCase{ForceMode::acceleration, 4.f * 0.02f},
                                           ModeCase{ForceMode::impulse, 4.f / 2.f},
                                           ModeCase{ForceMode::velocityChange, 4.f}));

TEST(Bodies, GravityFallsAndCanBeSwitchedOff) {
    PhysicsScene s;
    SceneObject& falling = s.ball("Falling", {0.f, 10.f, 0.f});
    SceneObject& hovering = s.ball("Hovering", {5.f, 10.f, 0.f});
    hovering.get<RigidBody>()->setUseGravity(false);
    s.steps(50);  // one second
    // A fall in steps differs a little from the formula. If 9.81 * 0.02 is added to the speed
    // before each move, 50 steps give about 5.00 m instead of 4.905, which the tolerance of 0.15
    // allows for.
    EXPECT_NEAR(falling.position().y, 10.f - 0.5f * 9.81f, 0.15f);
    EXPECT_FLOAT_EQ(hovering.position().y, 10.f);
}

TEST(Bodies, LinearDragSlowsTheBody) {
    PhysicsScene s;
    SceneObject& o = floatingBody(s, 1.f, Vec3(0.f));
    o.get<RigidBody>()->setLinearDrag(1.f);
    o.get<RigidBody>()->setVelocity({10.f, 0.f, 0.f});
    s.steps(1);
    // Expects 9.8 m/s from a plain factor of 1 - drag * dt. Exponential decay would give about
    // 9.802, which is outside the tolerance.
    EXPECT_NEAR(o.get<RigidBody>()->velocity().x, 10.f * (1.f - 0.02f), 1e-3f);
}

TEST(Bodies, PoseSetFromCodeIsTakenOverAndVelocityKept) {
    PhysicsScene s;
    SceneObject& o = floatingBody(s, 1.f, Vec3(0.f));
    o.get<RigidBody>()->setVelocity({1.f, 0.f, 0.f});
    s.steps(5);
    o.setPosition({100.f, 5.f, 0.f});
    o.setEulerAngles({0.f, 90.f, 0.f});
    s.steps(1);
    // The new position plus one step of the kept velocity: 100 + 1 * 0.02. Velocity is in world
    // axes, so the new heading does not turn it.
    EXPECT_NEAR(o.position().x, 100.02f, 1e-4f);
    EXPECT_NEAR(o.eulerAngles().y, 90.f, 1e-3f);
    EXPECT_NEAR(o.get<RigidBody>()->velocity().x, 1.f, 1e-5f);
}

TEST(Bodies, KinematicBodyIgnoresForcesAndGravityAndPushesOthers) {
    PhysicsScene s;
    SceneObject& paddle = s.box("Paddle", {0.f, 0.f, 0.f}, {1.f, 4.f, 4.f});
    paddle.get<RigidBody>()->setKinematic(true);
    // The ball's radius is 0.5 and the paddle's face is at x = 0.5, so there is a gap of 0.2 m
    // that the paddle closes in its first steps.
    SceneObject& ball = s.ball("Ball", {1.2f, 0.f, 0.f});
    ball.get<RigidBody>()->setUseGravity(false);
    paddle.get<RigidBody>()->addForce({0.f, 100.f, 0.f});
    for (int i = 0; i < 20; ++i) {
        paddle.setPosition(paddle.position() + Vec3(0.1f, 0.f, 0.f));
        s.steps(1);
    }
    EXPECT_NEAR(paddle.position().y, 0.f, 1e-6f);
    // After 20 moves of 0.1 m the paddle's face is at x = 2.5. A ball centre beyond that was
    // pushed along and not passed through.
    EXPECT_GT(ball.position().x, 2.5f);
}

TEST(Bodies, FrozenRotationAxesStayPut) {
    PhysicsScene s;
    SceneObject& o = floatingBody(s, 1.f, Vec3(0.f));
    o.get<RigidBody>()->setFreezeRotation(true, false, true);
    // The same change of 5 rad/s is asked for on all three axes, so the difference in the results
    // can come from the freeze flags alone.
    o.get<RigidBody>()->addTorque({5.f, 5.f, 5.f}, ForceMode::velocityChange);
    s.steps(1);
    const Vec3 w = o.get<RigidBody>()->angularVelocity();
    EXPECT_FLOAT_EQ(w.x, 0.f);
    EXPECT_FLOAT_EQ(w.z, 0.f);
    EXPECT_GT(w.y, 1.f);
}

TEST(Bodies, BadInputIsLoggedAndIgnoredWhileTheWorldKeepsStepping) {
    PhysicsScene s;
    s.ground();
    SceneObject& o = s.ball("Ball", {0.f, 2.f, 0.f});
    auto& body = *o.get<RigidBody>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The capture has to exist before the bad calls, or their messages would be missed.
    LogCapture log;
    body.setMass(0.f);
    body.setMass(-3.f);
    body.addForce({nan, 0.f, 0.f});
    body.addRelativeTorque({0.f, INFINITY, 0.f});
    // A refused radius must leave the old one in place, which the check for 0.5 below relies on.
    o.get<SphereCollider>()->setRadius(0.f);
    SceneObject& flat = s.world.create("Flat");
    flat.setPosition({50.f, 0.f, 0.f});
    // Definitions that make no shape are refused as setters' values are.
    flat.add<BoxCollider>(BoxColliderDef{.size = {1.f, 0.f, 1.f}});
    // A grid one column wide has no cell between neighbouring heights, so it makes no surface.
    flat.add<TerrainCollider>(
        TerrainColliderDef{.columns = 1, .rows = 5, .cellSize = 1.f, .heights = {0.f}});
    // The indices name vertices 1 and 2, but the list holds just vertex 0.
    flat.add<MeshCollider>(MeshColliderDef{.vertices = {Vec3(0.f)}, .indices = {0, 1, 2}});
    // Four refusals for size: mass 0, mass -3, radius 0 and the box with no height. The two
    // messages about finite numbers come from the NaN force and the infinite torque.
    EXPECT_EQ(log.count("must be positive"), 4);
    EXPECT_EQ(log.count("not a finite number"), 2);
    EXPECT_TRUE(log.contains("is not a height grid"));
    EXPECT_TRUE(log.contains("not a triangle mesh"));
    EXPECT_FLOAT_EQ(body.mass(), 1.f);
    EXPECT_FLOAT_EQ(o.get<SphereCollider>()->radius(), 0.5f);

    s.steps(100);
    EXPECT_TRUE(std::isfinite(o.position().x));
    EXPECT_NEAR(o.position().y, 0.5f, 0.05f);  // landed on the ground as a normal ball
}

TEST(Bodies, MovingTerrainIsRefusedWithALogLine) {
    PhysicsScene s;
    SceneObject& o = s.world.create("Island");
    o.add<TerrainCollider>(TerrainColliderDef{
        .columns = 2, .rows = 2, .cellSize = 1.f, .heights = {0.f, 0.f, 0.f, 0.f}});
    o.add<RigidBody>();
    // Capturing starts after both components are in place, so the line has to be written while the
    // scene steps. The grid itself is a valid 2 by 2, which leaves the body as the reason for the
    // refusal.
    LogCapture log;
    s.steps(2);
    EXPECT_TRUE(log.contains("cannot move with the body"));
}

// A play-like minute: terrain, crates, a body steered by forces with its
// rotation set from code each step, like the flight model does.
std::vector<float> runScene() {
    PhysicsScene s;
    std::vector<float> heights(16 * 16);
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x)
            heights[size_t(z * 16 + x)] = std::sin(float(x) * 0.7f) * std::cos(float(z) * 0.4f);
    SceneObject& land = s.world.create("Ground");
    land.setPosition({-15.f, 0.f, -15.f});
    land.add<TerrainCollider>(
        TerrainColliderDef{.columns = 16, .rows = 16, .cellSize = 2.f, .heights = heights});
    // Crates are 0.8 m wide, 1 m apart sideways and each 1 m higher than the last, so they start
    // clear of each other and come down one after another.
    for (int i = 0; i < 8; ++i)
        s.box("Crate", {float(i) - 4.f, 3.f + float(i), 2.f}, Vec3(0.8f), 2.f);
    SceneObject& heli = s.box("Heli", {0.f, 6.f, -3.f}, {1.f, 0.6f, 2.f}, 3.f);
    struct Pilot : BehaviourOf<Pilot> {
        int step = 0;
        int contacts = 0;
        void onFixedUpdate() override {
            auto& b = *object().get<RigidBody>();
            // Thrust is 1.2 times the weight of the 3 kg body for 50 steps, then 0.8 times for the
            // next 50: about 35.3 N and 23.5 N. The body therefore speeds up and slows down in
            // turn while 1.5 N drives it forward.
            b.addRelativeForce({0.f, 9.81f * 3.f * (step % 100 < 50 ? 1.2f : 0.8f), 1.5f});
            b.addRelativeTorque({0.f, 0.3f, 0.f});
            const Vec3 e = object().localEulerAngles();
            // Pitch swings by 10 degrees either way and roll is forced to 0, while the yaw just
            // read back is kept so that the torque's turning is not lost.
            object().setLocalEulerAngles({std::sin(float(step) * 0.05f) * 10.f, e.y, 0.f});
            ++step;
        }
        void onContactBegin(const Contact&) override { ++contacts; }
    };
    auto& pilot = heli.add<Pilot>();
    auto& landing = land.add<Recorder>();
    s.steps(1000);
    std::vector<float> state;
    // Objects are written in the world's order: 7 numbers for a pose, and 3 more for velocity if
    // there is a body. Both runs have to build the scene in the same order for the two lists to
    // line up.
    for (const auto& o : s.world.objects()) {
        const Vec3 p = o->position();
        const Quat q = o->rotation();
        state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        if (auto* b = o->get<RigidBody>()) {
            const Vec3 v = b->velocity();
            state.insert(state.end(), {v.x, v.y, v.z});
        }
    }
    state.push_back(float(pilot.contacts));
    // This has to stay the last entry, since the test reads it with back() to make sure that
    // something touched the terrain.
    state.push_back(float(landing.events.size()));
    return state;
}

TEST(Bodies, ThousandStepsAreBitIdenticalTwice) {
    const std::vector<float> first = runScene();
    const std::vector<float> second = runScene();
    ASSERT_EQ(first.size(), second.size());
    // Compares bits, which is stricter than comparing values: 0 and -0 count as different here.
    // The sizes are asserted first so that the comparison stays inside both lists.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    EXPECT_GT(first.back(), 0.f);  // the run did touch things
}

}  // namespace
}  // namespace ember::testing
