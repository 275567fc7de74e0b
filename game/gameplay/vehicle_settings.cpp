/*
 * Ties the control chooser to the time scale: opening it sets the scale to 0, and a recognised
 * choice sets it back to 1 before the layout is refreshed.
 */
#include "game/gameplay/vehicle_settings.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/core/constants.h"

namespace ember {

void VehicleSettings::onStart() {
    vehicleCamera = world().findFirst<FollowTargetCamera>();
}

void VehicleSettings::Switch_Control() {
    if (SceneObject* panel = Switchcontrol.get()) panel->setActive(true);
    time().setTimeScale(0.f);
}

void VehicleSettings::ControlSelection(const std::string& val) {
    // An unknown value stores nothing and leaves the game paused.
    if (val == "tilt" || val == "buttons" || val == "joystick") {
        time().setTimeScale(1.f);
        Constants::SetVehicleControl(prefs(), val);
    }
    // Found again here, so the layout call does not depend on what onStart found.
    vehicleCamera = world().findFirst<FollowTargetCamera>();
    if (FollowTargetCamera* camera = vehicleCamera.get()) camera->SetButtonsPosition();
    object().setActive(false);
}

}  // namespace ember
