/*
 * Tests the control-choice panel from opening to closing, in a small world built by hand. Opening
 * the panel stops time, and a choice then passes through the stored preference, the time scale,
 * the helicopter's control mode and the joystick object. The fixture is constructed anew for each
 * test, so no preference or time scale carries over.
 */
#include "game/gameplay/vehicle_settings.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "game/core/constants.h"

namespace ember {
namespace {

struct Settings : ::testing::Test {
    World world;
    TestDriver driver{world};
    HelicopterController* heli = nullptr;
    SceneObject* stick = nullptr;
    SceneObject* panel = nullptr;
    VehicleSettings* settings = nullptr;

    Settings() {
        world.buildDeferred([&] {
            SceneObject& h = world.create("Heli");
            h.setTag("Heli");
            heli = &h.add<HelicopterController>();
            stick = &world.create("Joystick");
            FollowTargetCamera& rig = world.create("Rig").add<FollowTargetCamera>();
            rig.joystick = stick;
            panel = &world.create("SwitchControl");
            panel->setActive(false);
            settings = &world.create("VehicleSettings").add<VehicleSettings>();
            settings->Switchcontrol = panel;
        });
        // The fixture never sets vehicleCamera, yet the first test expects it filled, so this
        // frame must run before any check.
        driver.runFrames(1);
    }
};

TEST_F(Settings, SwitchControlOpensThePanelAndPauses) {
    EXPECT_NE(settings->vehicleCamera.get(), nullptr);
    settings->Switch_Control();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(world.time().timeScale(), 0.f);
}

TEST_F(Settings, AValidChoiceStoresResumesAppliesAndCloses) {
    settings->Switch_Control();
    settings->ControlSelection("joystick");
    EXPECT_EQ(Constants::GetVehicleControl(world.prefs()), "joystick");
    EXPECT_EQ(world.time().timeScale(), 1.f);
    EXPECT_EQ(heli->controlMode, ControlMode::joystick);
    EXPECT_TRUE(stick->activeSelf());
    EXPECT_FALSE(settings->object().activeSelf());
}

// Not a known mode: nothing stored, still paused, layout re-applied, closed.
TEST_F(Settings, AnUnknownChoiceStoresNothingAndStaysPaused) {
    // The stored mode and the helicopter's mode start out different, so ending on tilt proves that
    // the stored choice was applied again.
    Constants::SetVehicleControl(world.prefs(), "tilt");
    heli->controlMode = ControlMode::buttons;
    settings->Switch_Control();
    // Differs from the valid "joystick" only in its capital letter, so matching is case-sensitive.
    settings->ControlSelection("Joystick");
    EXPECT_EQ(Constants::GetVehicleControl(world.prefs()), "tilt");
    EXPECT_EQ(world.time().timeScale(), 0.f);
    EXPECT_EQ(heli->controlMode, ControlMode::tilt);
    EXPECT_FALSE(stick->activeSelf());
    EXPECT_FALSE(settings->object().activeSelf());
}

}  // namespace
}  // namespace ember
