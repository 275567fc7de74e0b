/*
 * Tests the flight model from input to motion: each control mode turns its input into hMove, and
 * the physics processes turn hMove and the engine force into lift, tilt, turn and push. The input
 * tests run on a rig without a rigid body and read hMove or the force after whole frames. The
 * physics tests attach a body and make a frame exactly one physics step long, so results can be
 * worked out by hand. Many expectations depend on the ground flag and on the last increments kept
 * in tempX and tempY, which is why the tests set these first.
 */
#include "game/gameplay/helicopter_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "engine/ui/canvas.h"
#include "engine/ui/joystick.h"

namespace ember {
namespace {

constexpr float kStep = 0.02f;
// Differs from kStep on purpose of the checks below: an axis that moved by frame time would gain
// 0.0167 a frame instead of 0.02.
constexpr float kFrame = 1.f / 60.f;

// Kept apart from the gtest fixture so that a test can also create a fresh rig for each pass of a
// loop, as the FlyingBody tests do.
struct FlightRig {
    World world;
    TestDriver driver{world};
    HelicopterController* heli = nullptr;
    HeliRotorController* mainRotor = nullptr;
    HeliRotorController* tailRotor = nullptr;
    AudioSource* engine = nullptr;

    // HelicopterModel stays unset here; tests of forces add a RigidBody and assign it themselves.
    // The rotors and the engine sound are linked because setEngineForce is expected to drive them.
    FlightRig() {
        driver.setFrameTime(kFrame);
        SceneObject& body = world.create("Heli");
        body.setTag("Heli");
        heli = &body.add<HelicopterController>();
        engine = &body.add<AudioSource>();
        heli->HelicopterSound = engine;
        mainRotor = &world.create("MainRotor", &body).add<HeliRotorController>();
        tailRotor = &world.create("TailRotor", &body).add<HeliRotorController>();
        heli->MainRotorController = mainRotor;
        heli->SubRotorController = tailRotor;
    }
    // Collects hMove.y after each single frame, so a test can compare the whole sequence and not
    // just where it ends.
    std::vector<float> yOverFrames(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            driver.runFrames(1);
            out.push_back(heli->hMove.y);
        }
        return out;
    }
};

struct Flight : ::testing::Test, FlightRig {};

// --- buttons mode ---------------------------------------------------------

struct ButtonsCase {
    const char* name;
    bool forward, backward, right, left;
    int frames;
    Vec2 expected;
};

class ButtonsInput : public Flight, public ::testing::WithParamInterface<ButtonsCase> {};

// A held arrow moves its axis by one physics step length per frame, whatever
// the frame time; backward beats forward and left beats right.
TEST_P(ButtonsInput, StepsByTheStepLengthPerFrame) {
    const ButtonsCase& c = GetParam();
    // On the ground a held forward gives one step and then loses its flag, so the cases have to
    // run in the air.
    heli->IsOnGround = false;
    heli->Forward_move = c.forward;
    heli->Backward_move = c.backward;
    heli->Right_move = c.right;
    heli->Left_move = c.left;
    driver.runFrames(c.frames);
    EXPECT_NEAR(heli->hMove.x, c.expected.x, 1e-5f) << c.name;
    EXPECT_NEAR(heli->hMove.y, c.expected.y, 1e-5f) << c.name;
}

// Five forward frames give 5 * 0.02 = 0.1. In the clamped case 80 frames would reach 1.6, but both
// axes stop at 1.
INSTANTIATE_TEST_SUITE_P(
    Held, ButtonsInput,
    ::testing::Values(ButtonsCase{"forward", true, false, false, false, 5, {0.f, 5 * kStep}},
                      ButtonsCase{"backward", false, true, false, false, 3, {0.f, -3 * kStep}},
                      ButtonsCase{"right", false, false, true, false, 4, {4 * kStep, 0.f}},
                      ButtonsCase{"left", false, false, false, true, 2, {-2 * kStep, 0.f}},
                      ButtonsCase{
                          "forward+backward", true, true, false, false, 2, {0.f, -2 * kStep}},
                      ButtonsCase{"right+left", false, false, true, true, 2, {-2 * kStep, 0.f}},
                      ButtonsCase{"clamped", true, false, true, false, 80, {1.f, 1.f}},
                      ButtonsCase{"nothing", false, false, false, false, 30, {0.f, 0.f}}));

TEST_F(Flight, ReleasedAxisNeverSettlesAroundZero) {
    heli->IsOnGround = false;
    heli->Forward_move = true;
    driver.runFrames(3);
    heli->Forward_move = false;
    // Three held frames reach 0.06 and three released ones bring the axis back to about 0. From
    // there it keeps stepping by 0.02 to and fro instead of coming to rest.
    driver.runFrames(3);
    float previous = heli->hMove.y;
    for (int i = 0; i < 40; ++i) {
        driver.runFrames(1);
        EXPECT_NEAR(std::fabs(heli->hMove.y - previous), kStep, 1e-5f) << "frame " << i;
        EXPECT_LE(std::fabs(heli->hMove.y), kStep + 1e-5f);
        previous = heli->hMove.y;
    }
}

// At exactly 0 the previous increment is kept: 0, -f, 0, +f, ...
TEST_F(Flight, AnAxisAtExactlyZeroRunsThroughBothSides) {
    // Starts one step above zero with a positive last increment. The first frame steps down to 0
    // and leaves -0.02 as the increment, which carries the axis on to -0.02; from there it climbs
    // back. Exact comparison works because the same float is added and subtracted.
    heli->hMove.y = kStep;
    heli->tempY = kStep;
    EXPECT_EQ(yOverFrames(6), (std::vector<float>{0.f, -kStep, 0.f, kStep, 0.f, -kStep}));
}

// The rig starts on the ground and no contact ends, so the ground flag stays set during the whole
// test.
TEST_F(Flight, ForwardOnTheGroundStepsOnceAndDropsTheFlag) {
    ASSERT_TRUE(heli->IsOnGround);
    heli->Forward_move_pointerdown();
    driver.runFrames(1);
    EXPECT_FLOAT_EQ(heli->hMove.y, kStep);
    EXPECT_FALSE(heli->Forward_move);
    heli->Backward_move_pointerdown();  // no ground check backwards
    driver.runFrames(3);
    EXPECT_TRUE(heli->Backward_move);
}

// --- engine force ---------------------------------------------------------

struct EngineCase {
    ControlMode mode;
    bool up;
    float start;
    float expected;  // after one frame
};

class EngineForceInput : public Flight, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(EngineForceInput, SpeedButtonsMoveTheForcePerFrame) {
    const EngineCase& c = GetParam();
    heli->controlMode = c.mode;
    heli->setEngineForce(c.start);
    (c.up ? heli->Move_up : heli->Move_Down) = true;
    driver.runFrames(1);
    EXPECT_NEAR(heli->EngineForce(), c.expected, 1e-5f);
}

// Buttons and joystick add 0.1 or take 0.12 a frame, tilt adds 0.6 or takes 0.32. The force stops
// at 0, so 0.05 - 0.12 gives 0, but it has no upper limit here: 500 still grows to 500.1.
INSTANTIATE_TEST_SUITE_P(Modes, EngineForceInput,
                         ::testing::Values(EngineCase{ControlMode::buttons, true, 1.f, 1.1f},
                                           EngineCase{ControlMode::joystick, true, 1.f, 1.1f},
                                           EngineCase{ControlMode::tilt, true, 1.f, 1.6f},
                                           EngineCase{ControlMode::buttons, false, 1.f, 0.88f},
                                           EngineCase{ControlMode::tilt, false, 1.f, 0.68f},
                                           EngineCase{ControlMode::buttons, false, 0.05f, 0.f},
                                           EngineCase{ControlMode::tilt, false, 0.25f, 0.f},
                                           EngineCase{ControlMode::buttons, true, 500.f, 500.1f}));

struct LimitCase {
    float force;
    float mainSpeed, tailSpeed, pitch;
};

class RotorLimits : public Flight, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(RotorLimits, RotorsAndPitchFollowTheForceWithinTheirLimits) {
    const LimitCase& c = GetParam();
    // No frame is run: the setter itself has to pass the new force on to both rotors and the
    // engine sound.
    heli->setEngineForce(c.force);
    EXPECT_FLOAT_EQ(heli->EngineForce(), c.force);
    EXPECT_FLOAT_EQ(mainRotor->RotarSpeed(), c.mainSpeed);
    EXPECT_FLOAT_EQ(tailRotor->RotarSpeed(), c.tailSpeed);
    EXPECT_FLOAT_EQ(engine->pitch(), c.pitch);
}

// The main rotor turns at 80 times the force and the tail rotor at 40 times, both up to 3000; the
// pitch is a fortieth of the force, up to 1.2. The limits are therefore reached at 37.5, 75 and
// 48. The force itself is not cut, as the row for 200 shows.
INSTANTIATE_TEST_SUITE_P(Forces, RotorLimits,
                         ::testing::Values(LimitCase{0.f, 0.f, 0.f, 0.f},
                                           LimitCase{10.f, 800.f, 400.f, 0.25f},
                                           LimitCase{37.5f, 3000.f, 1500.f, 0.9375f},
                                           LimitCase{48.f, 3000.f, 1920.f, 1.2f},
                                           LimitCase{75.f, 3000.f, 3000.f, 1.2f},
                                           LimitCase{200.f, 3000.f, 3000.f, 1.2f}));

TEST_F(Flight, RotorSpinsAboutItsAxisAndKeepsTheOthers) {
    SceneObject& rotor = mainRotor->object();
    // The two angles off the spin axis are given values other than 0, so that a rotor overwriting
    // them would be noticed.
    rotor.setLocalEulerAngles(Vec3(10.f, 20.f, 0.f));
    mainRotor->RotateAxis = HeliRotorController::Axis::Z;
    // A negative speed is raised to 0, so the rotor cannot be made to run backwards.
    mainRotor->setRotarSpeed(-5.f);
    EXPECT_FLOAT_EQ(mainRotor->RotarSpeed(), 0.f);
    mainRotor->setRotarSpeed(3000.f);
    // At 3000 degrees a second, 0.05 s turns the rotor by 150 degrees. Three frames make 450,
    // which must wrap to 90.
    driver.setFrameTime(0.05);
    driver.runFrames(1);  // 150 degrees
    driver.runFrames(2);  // 450 -> 90
    EXPECT_NEAR(mainRotor->rotateDegree, 90.f, 1e-3f);
    const Vec3 angles = rotor.localEulerAngles();
    EXPECT_NEAR(angles.x, 10.f, 1e-3f);
    EXPECT_NEAR(angles.y, 20.f, 1e-3f);
    EXPECT_NEAR(angles.z, 90.f, 1e-3f);
}

// --- tilt mode ------------------------------------------------------------

struct TiltCase {
    const char* name;
    Vec3 acceleration;
    float gyroY;
    Vec2 start;
    Vec2 expected;  // after one frame
};

class TiltInput : public Flight, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TiltInput, AccelerationBandsPushOrDecay) {
    const TiltCase& c = GetParam();
    heli->controlMode = ControlMode::tilt;
    heli->gyroY = c.gyroY;
    heli->hMove = c.start;
    driver.setAcceleration(c.acceleration);
    driver.runFrames(1);  // the reading arrives
    // The frame that delivers the reading may already have moved the axes, so the start is
    // restored. The increments are cleared too, because an axis at exactly 0 would otherwise move
    // on by the old one.
    heli->hMove = c.start;
    heli->tempX = heli->tempY = 0.f;
    driver.runFrames(1);
    EXPECT_NEAR(heli->hMove.x, c.expected.x, 1e-5f) << c.name;
    EXPECT_NEAR(heli->hMove.y, c.expected.y, 1e-5f) << c.name;
    EXPECT_FLOAT_EQ(heli->gyroX, 0.3f);
}

// Forward adds 0.2 a frame and a sideways lean 0.1 either way, while decay takes 0.02. Leaning
// back subtracts gyroY, so 0.5 becomes 0.45 at 0.05 and stays put at 0. The sideways rows use the
// y reading of the middle band, which leaves hMove.y at 0.
INSTANTIATE_TEST_SUITE_P(
    Readings, TiltInput,
    ::testing::Values(
        TiltCase{"flat drives forward", {0.f, 0.f, -1.f}, 0.f, {0.f, 0.f}, {0.f, 0.2f}},
        TiltCase{"middle band decays", {0.f, -0.4f, -0.9f}, 0.f, {0.f, 0.5f}, {0.f, 0.48f}},
        TiltCase{"back pulls by gyroY", {0.f, -0.8f, -0.6f}, 0.05f, {0.f, 0.5f}, {0.f, 0.45f}},
        TiltCase{"back freezes at gyroY 0", {0.f, -0.8f, -0.6f}, 0.f, {0.f, 0.5f}, {0.f, 0.5f}},
        TiltCase{"right", {0.5f, -0.4f, -0.8f}, 0.f, {0.f, 0.f}, {0.1f, 0.f}},
        TiltCase{"left", {-0.5f, -0.4f, -0.8f}, 0.f, {0.f, 0.f}, {-0.1f, 0.f}},
        TiltCase{"inside the band decays", {0.2f, -0.4f, -0.9f}, 0.f, {0.5f, 0.f}, {0.48f, 0.f}}));

// --- joystick mode --------------------------------------------------------

struct JoystickFlight : Flight {
    Joystick* stick = nullptr;
    Vec2 centre{640.f, 360.f};

    // The finger goes down in the centre after a first frame and stays down, so each test begins
    // with a held thumb at zero offset. Later moves stay below the radius of 70, so the thumb can
    // follow them in full.
    JoystickFlight() {
        heli->controlMode = ControlMode::joystick;
        SceneObject& canvas = world.create("Canvas");
        canvas.add<Canvas>();
        Joystick& j = world.create("Joystick", &canvas).add<Joystick>();
        j.size = Vec2(200.f);
        j.radius = 70.f;
        stick = &j;
        driver.runFrames(1);
        driver.pointerDown(centre);
        driver.runFrames(1);
    }
    // Up the screen is positive y for the joystick.
    void thumbAt(float up) {
        // Pointer y grows down the screen, so moving the thumb up by 30 means subtracting 30.
        driver.pointerMove(centre - Vec2(0.f, up));
        driver.runFrames(1);
    }
};

TEST_F(JoystickFlight, SidewaysThumbChangesAccumulateOnXAndRestZeroes) {
    // Sideways, pointer and thumb agree in sign, so the offset is added without the flip that
    // thumbAt needs.
    auto thumbSideways = [&](float right) {
        driver.pointerMove(centre + Vec2(right, 0.f));
        driver.runFrames(1);
    };
    thumbSideways(40.f);
    ASSERT_NEAR(stick->thumbOffset().x, 40.f, 1e-3f);
    EXPECT_NEAR(heli->hMove.x, kFrame * 40.f, 1e-4f);
    EXPECT_EQ(heli->hMove.y, 0.f);
    driver.runFrames(3);  // a steady thumb keeps the value
    EXPECT_NEAR(heli->hMove.x, kFrame * 40.f, 1e-4f);
    // The new offset is added, not the difference: 40/60 plus 20/60 makes 1. Crossing to -30 then
    // takes off 30/60, leaving 0.5.
    thumbSideways(20.f);  // easing back still adds
    EXPECT_NEAR(heli->hMove.x, kFrame * 60.f, 1e-4f);
    EXPECT_FLOAT_EQ(heli->MaxX, stick->thumbOffset().x);
    thumbSideways(-30.f);  // across to the left takes off
    EXPECT_NEAR(heli->hMove.x, kFrame * 30.f, 1e-4f);
    // Letting go sets the axis to exactly 0 in one frame, unlike the slow decay of the other
    // modes.
    driver.pointerUp(centre - Vec2(30.f, 0.f));
    driver.runFrames(1);
    EXPECT_EQ(heli->hMove.x, 0.f);
}

TEST_F(JoystickFlight, ThumbChangesAccumulateAndRestZeroes) {
    ASSERT_EQ(Joystick::shared(world), stick);
    thumbAt(30.f);
    ASSERT_NEAR(stick->thumbOffset().y, 30.f, 1e-3f);
    EXPECT_NEAR(heli->hMove.y, kFrame * 30.f, 1e-4f);
    driver.runFrames(3);  // a steady thumb keeps the value
    EXPECT_NEAR(heli->hMove.y, kFrame * 30.f, 1e-4f);
    // Same rule on y: 30/60 = 0.5, then 15/60 more makes 0.75, although the thumb moved back
    // towards the centre.
    thumbAt(15.f);  // pulling back still adds
    EXPECT_NEAR(heli->hMove.y, kFrame * 45.f, 1e-4f);
    EXPECT_FLOAT_EQ(heli->MaxY, stick->thumbOffset().y);
    driver.pointerUp(centre - Vec2(0.f, 15.f));
    driver.runFrames(1);
    EXPECT_EQ(heli->hMove.y, 0.f);
}

// --- physics processes ----------------------------------------------------

struct LiftCase {
    float height;
    float upAcceleration;  // engine force 10, EffectiveHeight 100
};

class Lift : public Flight, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(Lift, FadesLinearlyWithHeightWhateverTheMass) {
    SceneObject& body = heli->object();
    body.setPosition(Vec3(0.f, GetParam().height, 0.f));
    // The mass of 3 shows that lift is an acceleration: a plain force of 10 would give only a
    // third of the expected speed. With gravity off, lift alone moves the body.
    RigidBody& rb = body.add<RigidBody>(RigidBodyDef{.mass = 3.f, .useGravity = false});
    heli->HelicopterModel = &rb;
    heli->setEngineForce(10.f);
    driver.setFrameTime(kStep);
    driver.runFrames(1);
    EXPECT_NEAR(rb.velocity().y, GetParam().upAcceleration * kStep, 1e-4f);
}

// The lift is 10 * (1 - height / 100), so 25 gives 7.5. Below 0 it stays at the full 10, and above
// 100 it stays at 0 and does not turn into a downward pull.
INSTANTIATE_TEST_SUITE_P(Heights, Lift,
                         ::testing::Values(LiftCase{-20.f, 10.f}, LiftCase{0.f, 10.f},
                                           LiftCase{25.f, 7.5f}, LiftCase{50.f, 5.f},
                                           LiftCase{100.f, 0.f}, LiftCase{160.f, 0.f}));

// One frame of exactly one physics step, so every process runs once with
// the step length as its elapsed time.
struct FlyingBody : FlightRig {
    RigidBody* rb = nullptr;
    explicit FlyingBody(Vec3 euler = Vec3(0.f)) {
        SceneObject& body = heli->object();
        body.setPosition(Vec3(0.f, 200.f, 0.f));  // above the lift's ceiling
        body.setEulerAngles(euler);
        rb = &body.add<RigidBody>(RigidBodyDef{.mass = 7.f, .useGravity = false});
        heli->HelicopterModel = rb;
        heli->IsOnGround = false;
        driver.setFrameTime(kStep);
    }
    // Holds hMove where a test puts it: no control mode input moves it.
    void step(Vec2 move, int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            heli->hMove = move;
            heli->tempX = heli->tempY = 0.f;
            driver.runFrames(1);
        }
    }
};

// The parameter is the starting yaw in degrees, used by the push test further down.
class TiltedFlight : public ::testing::TestWithParam<int> {};

// TEST only builds the suite name into a longer class name, so FlyingBody in the body still means
// the struct above.
TEST(FlyingBody, TiltBlendsByTheStepLengthPitchingDownAndBankingRight) {
    struct Case {
        Vec2 move;
        float pitch, roll;  // hTilt after one step: (roll input, pitch input)
    };
    // Full input aims at 20 degrees of pitch or 30 of roll, and one step covers 0.02 of the way:
    // 0.4 and 0.6.
    for (const Case c : {Case{{0.f, 1.f}, 20.f * kStep, 0.f}, Case{{1.f, 0.f}, 0.f, 30.f * kStep},
                         Case{{-1.f, -1.f}, -20.f * kStep, -30.f * kStep}}) {
        FlyingBody f;
        f.step(c.move);
        SCOPED_TRACE(testing::PrintToString(c.move.x) + ", " + testing::PrintToString(c.move.y));
        EXPECT_NEAR(f.heli->hTilt.y, c.pitch, 1e-4f);
        EXPECT_NEAR(f.heli->hTilt.x, c.roll, 1e-4f);
        const SceneObject& body = f.heli->object();
        // Forward input puts the nose down; right input drops the right side.
        const bool noseDown = body.forward().y < 0.f, rightDown = body.right().y < 0.f;
        // An axis without input has no direction to check, so it is skipped.
        if (c.pitch != 0.f) {
            EXPECT_EQ(noseDown, c.pitch > 0.f);
        }
        if (c.roll != 0.f) {
            EXPECT_EQ(rightDown, c.roll > 0.f);
        }
        // The blend goes on from where it stands: the second step closes the
        // same share of what is left.
        f.step(c.move);
        // For full forward input the second step gives 0.4 + (20 - 0.4) * 0.02 = 0.792.
        EXPECT_NEAR(f.heli->hTilt.y, c.pitch + (20.f * c.move.y - c.pitch) * kStep, 1e-4f);
    }
}

TEST(FlyingBody, RightInputYawsTheNoseRightAndLeftInputLeft) {
    for (float side : {1.f, -1.f}) {
        FlyingBody f;
        f.step({side, 0.f}, 5);  // a short turn, well under half a circle
        SCOPED_TRACE(side);
        EXPECT_EQ(f.rb->angularVelocity().y > 0.f, side > 0.f);
        // Nose towards +x is a turn to the right in this frame.
        EXPECT_EQ(f.heli->object().forward().x > 0.f, side > 0.f);
        // The sign check alone would let a left turn pass with no movement at all; this demands a
        // real turn of roughly 3 degrees or more.
        EXPECT_GT(std::fabs(f.heli->object().forward().x), 0.05f);
    }
}

TEST(FlyingBody, TheTurnBlendsTowardsTheInputAndForwardInputHalvesIt) {
    struct Case {
        Vec2 move;
        float hTurn;  // after one step: blend factor 0.02 x 10
    };
    // Full input aims at 10, so one step gives 2. Full forward input halves that to 1, while
    // backward input leaves it at 2. In the last row half forward takes nothing off: half left
    // input aims at -5 and gives -1.
    for (const Case c : {Case{{1.f, 0.f}, 0.2f * 10.f}, Case{{1.f, 1.f}, 0.2f * 10.f * 0.5f},
                         Case{{1.f, -1.f}, 0.2f * 10.f}, Case{{-0.5f, 0.5f}, -0.2f * 5.f}}) {
        FlyingBody f;
        f.step(c.move);
        EXPECT_NEAR(f.heli->hTurn, c.hTurn, 1e-4f) << c.move.x << ", " << c.move.y;
    }
}

// Forward input pushes along the body's own forward axis, per unit mass;
// backward input gives no push at all, whatever the heading.
TEST_P(TiltedFlight, ForwardPushesAlongTheNoseAndBackwardNotAtAll) {
    const float heading = float(GetParam());
    for (float y : {1.f, 0.5f, -1.f}) {
        FlyingBody f(Vec3(0.f, heading, 0.f));
        // Read before the step, so that the push is compared with the heading the body had when it
        // began.
        const Vec3 nose = f.heli->object().forward();
        f.step({0.f, y});
        SCOPED_TRACE(y);
        const Vec3 v = f.rb->velocity();
        // Full forward gives 10 * 0.02 = 0.2 and half gives 0.1; backward is cut to 0, and a zero
        // velocity has no direction to compare.
        const float expected = std::max(0.f, y) * 10.f * kStep;
        EXPECT_NEAR(glm::length(v), expected, 1e-3f);
        if (expected > 0.f) {
            EXPECT_GT(glm::dot(glm::normalize(v), nose), 0.999f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Headings, TiltedFlight, ::testing::Values(0, 90, -135));

TEST_F(Flight, ContactBeginAndEndSetTheGroundFlag) {
    // The contact is left unfilled, so the flag has to follow from the call alone and not from
    // what was touched.
    Contact c;
    heli->onContactEnd(c);
    EXPECT_FALSE(heli->IsOnGround);
    heli->onContactBegin(c);
    heli->onContactBegin(c);
    heli->onContactEnd(c);  // either of two contacts ending clears it
    EXPECT_FALSE(heli->IsOnGround);
}

}  // namespace
}  // namespace ember
