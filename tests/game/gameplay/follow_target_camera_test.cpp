/*
 * Tests how the follow camera rig lays out the on-screen controls, finds its helicopter, trails it
 * and passes button presses on. The fixture builds the rig in a deferred block, so activation
 * already sees the control objects; the helicopter link and the control mode are expected only
 * after the first frame. The motion tests then run frames of 0.02 s and compare the rig's pose
 * with the helicopter's. The last test drives one set of flags through two sets of handlers.
 */
#include "game/gameplay/follow_target_camera.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "game/core/constants.h"

namespace ember {
namespace {

struct Camera : ::testing::Test {
    World world;
    TestDriver driver{world};
    SceneObject* heliObject = nullptr;
    HelicopterController* heli = nullptr;
    SceneObject *forward, *backward, *left, *right, *stick;

    // The rig is never handed this helicopter, so the Target and helicontrol checked later can
    // only have been filled in by the rig itself.
    Camera() {
        heliObject = &world.create("Heli");
        heliObject->setTag("Heli");
        heli = &heliObject->add<HelicopterController>();
        forward = &world.create("Forward");
        backward = &world.create("Backward");
        left = &world.create("Left");
        right = &world.create("Right");
        stick = &world.create("Joystick");
    }
    // The control pointers must be set before the rig activates, since Layout checks the
    // arrangement before a frame has run. The block must also have finished when buildDeferred
    // returns, because rig is dereferenced straight after.
    FollowTargetCamera& makeRig() {
        FollowTargetCamera* rig = nullptr;
        world.buildDeferred([&] {
            rig = &world.create("Rig").add<FollowTargetCamera>();
            rig->forward = forward;
            rig->backward = backward;
            rig->leftBtn = left;
            rig->rightBtn = right;
            rig->joystick = stick;
        });
        return *rig;
    }
    bool arrowsShown() {
        return forward->activeSelf() && backward->activeSelf() && left->activeSelf() &&
               right->activeSelf();
    }
    // Not the negation of arrowsShown: with only some arrows on, both return false, so a
    // half-switched set fails either expectation.
    bool arrowsHidden() {
        return !forward->activeSelf() && !backward->activeSelf() && !left->activeSelf() &&
               !right->activeSelf();
    }
};

struct LayoutCase {
    const char* stored;
    ControlMode mode;
    bool arrows, stick;
};

class Layout : public Camera, public ::testing::WithParamInterface<LayoutCase> {};

// Activation only arranges the controls; the mode is set before the first frame.
TEST_P(Layout, StoredModeArrangesControlsThenSetsTheMode) {
    const LayoutCase& c = GetParam();
    if (c.stored) Constants::SetVehicleControl(world.prefs(), c.stored);
    // Starts in a mode other than the expected one, so the first frame's change can be seen: a
    // joystick case starts in tilt, the others in joystick.
    heli->controlMode = ControlMode::joystick == c.mode ? ControlMode::tilt : ControlMode::joystick;
    const ControlMode before = heli->controlMode;
    FollowTargetCamera& rig = makeRig();
    EXPECT_EQ(heli->controlMode, before);
    EXPECT_TRUE(c.arrows ? arrowsShown() : arrowsHidden());
    EXPECT_EQ(stick->activeSelf(), c.stick);
    driver.runFrames(1);
    EXPECT_EQ(rig.helicontrol.get(), heli);
    EXPECT_EQ(rig.Target.get(), heliObject);
    EXPECT_EQ(heli->controlMode, c.mode);
}

// The stored word is matched exactly, case included: "Tilt" ends in buttons mode just as "garbage"
// and an absent preference do.
INSTANTIATE_TEST_SUITE_P(
    Stored, Layout,
    ::testing::Values(LayoutCase{nullptr, ControlMode::buttons, true, false},
                      LayoutCase{"buttons", ControlMode::buttons, true, false},
                      LayoutCase{"joystick", ControlMode::joystick, false, true},
                      LayoutCase{"tilt", ControlMode::tilt, false, false},
                      LayoutCase{"Tilt", ControlMode::buttons, true, false},
                      LayoutCase{"garbage", ControlMode::buttons, true, false}));

TEST_F(Camera, FollowsPositionAndHeadingStayingLevel) {
    heliObject->setPosition(Vec3(10.f, 20.f, 30.f));
    heliObject->setEulerAngles(Vec3(30.f, 90.f, 20.f));  // pitched, yawed right, rolled
    FollowTargetCamera& rig = makeRig();
    driver.setFrameTime(0.02);
    driver.runFrames(1);
    // One step of 0.02 s: both blend factors are 5 * 0.02 = 0.1.
    EXPECT_NEAR(rig.object().position().x, 1.f, 1e-3f);
    EXPECT_NEAR(rig.object().position().y, 2.f, 1e-3f);
    // Each step leaves 0.9 of the gap, so 300 more steps reduce the initial distance of about 37
    // units to practically nothing.
    driver.runFrames(300);
    EXPECT_NEAR(glm::length(rig.object().position() - heliObject->position()), 0.f, 1e-2f);
    // A yaw of 90 degrees points forward along +x. The level forward and upright up show that the
    // helicopter's pitch and roll are not taken over.
    const Vec3 f = rig.object().forward();
    EXPECT_NEAR(f.x, 1.f, 1e-3f);
    EXPECT_NEAR(f.y, 0.f, 1e-3f);
    EXPECT_NEAR(rig.object().up().y, 1.f, 1e-3f);
}

// Nose straight up or down has no compass heading: the rig turns to world forward.
TEST_F(Camera, HelicopterPointingStraightUpTurnsTheRigToWorldForward) {
    for (float pitch : {-90.f, 90.f}) {
        heliObject->setEulerAngles(Vec3(pitch, 0.f, 0.f));
        ASSERT_NEAR(std::fabs(heliObject->forward().y), 1.f, 1e-5f);
        FollowTargetCamera& rig = makeRig();
        // Begins far from world forward, so ending there proves a turn.
        rig.object().setEulerAngles(Vec3(0.f, 120.f, 0.f));
        driver.setFrameTime(0.02);
        driver.runFrames(400);
        const Vec3 f = rig.object().forward();
        EXPECT_NEAR(f.z, 1.f, 1e-3f) << pitch;
        EXPECT_NEAR(f.y, 0.f, 1e-3f) << pitch;
        world.destroy(rig.object());
    }
}

// The rig's handlers and the flight model's own, of the same names, set and
// clear the same flag: either route works for either press.
TEST_F(Camera, ForwardingHandlersSetTheFlightModelsFlags) {
    FollowTargetCamera& rig = makeRig();
    // The handlers need the helicopter link, which is in place after the first frame.
    driver.runFrames(1);
    HelicopterController& h = *heli;
    struct Pair {
        const char* name;
        std::function<void()> rigDown, rigUp, down, up;
        bool HelicopterController::*flag;
    };
    const Pair pairs[] = {
        {"speedup", [&] { rig.speedup_pointerdown(); }, [&] { rig.speedup_pointerup(); },
         [&] { h.speedup_pointerdown(); }, [&] { h.speedup_pointerup(); },
         &HelicopterController::Move_up},
        {"speeddown", [&] { rig.speeddown_pointerdown(); }, [&] { rig.speeddown_pointerup(); },
         [&] { h.speeddown_pointerdown(); }, [&] { h.speeddown_pointerup(); },
         &HelicopterController::Move_Down},
        {"Forward_move", [&] { rig.Forward_move_pointerdown(); },
         [&] { rig.Forward_move_pointerdoUp(); }, [&] { h.Forward_move_pointerdown(); },
         [&] { h.Forward_move_pointerdoUp(); }, &HelicopterController::Forward_move},
        {"Backward_move", [&] { rig.Backward_move_pointerdown(); },
         [&] { rig.Backward_move_pointerdoUp(); }, [&] { h.Backward_move_pointerdown(); },
         [&] { h.Backward_move_pointerdoUp(); }, &HelicopterController::Backward_move},
        {"Right_move", [&] { rig.Right_move_pointerdown(); }, [&] { rig.Right_move_pointerdoUp(); },
         [&] { h.Right_move_pointerdown(); }, [&] { h.Right_move_pointerdoUp(); },
         &HelicopterController::Right_move},
        {"Left_move", [&] { rig.Left_move_pointerdown(); }, [&] { rig.Left_move_pointerdoUp(); },
         [&] { h.Left_move_pointerdown(); }, [&] { h.Left_move_pointerdoUp(); },
         &HelicopterController::Left_move},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        // No frame runs between a press and its check: with the helicopter on the ground, a frame
        // would itself drop Forward_move.
        p.rigDown();
        EXPECT_TRUE(h.*p.flag);
        p.up();
        EXPECT_FALSE(h.*p.flag);
        p.down();
        EXPECT_TRUE(h.*p.flag);
        p.rigUp();
        EXPECT_FALSE(h.*p.flag);
    }
}

}  // namespace
}  // namespace ember
