#include "game/gameplay/follow_target_camera.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/core/constants.h"

namespace ember {

// The first call comes before the flight model is known: it only arranges
// the controls; the call before the first frame also sets the mode.
void FollowTargetCamera::onActivate() {
    SetButtonsPosition();
}

void FollowTargetCamera::onStart() {
    Target = world().findWithTag("Heli");
    helicontrol = world().findFirst<HelicopterController>();
    SetButtonsPosition();
}

void FollowTargetCamera::onFixedUpdate() {
    followStep();
}

void FollowTargetCamera::SetButtonsPosition() {
    const std::string mode = Constants::GetVehicleControl(prefs());
    HelicopterController* heli = helicontrol.get();
    if (mode == "tilt") {
        if (heli) heli->controlMode = ControlMode::tilt;
        showControls(false, false);
    } else if (mode == "joystick") {
        if (heli) heli->controlMode = ControlMode::joystick;
        showControls(false, true);
    } else {
        if (heli) heli->controlMode = ControlMode::buttons;
        showControls(true, false);
    }
}

void FollowTargetCamera::showControls(bool arrows, bool stick) {
    for (auto* button : {&forward, &backward, &leftBtn, &rightBtn})
        if (SceneObject* o = button->get()) o->setActive(arrows);
    if (SceneObject* o = joystick.get()) o->setActive(stick);
}

// Converges on the target's position and on its compass heading; the rig
// never pitches or rolls with the helicopter.
void FollowTargetCamera::followStep() {
    SceneObject* target = Target.get();
    if (!target) return;
    const float elapsed = time().frameTime();
    Vec3 dir = kForward;
    Vec3 heading = target->forward();
    heading.y = 0.f;
    // A nose within rounding of straight up or down has no compass heading;
    // normalising that leftover would swing the rig to a random direction.
    constexpr float kNoHeading = 1e-4f;
    if (glm::length(heading) > kNoHeading) dir = heading / glm::length(heading);
    SceneObject& rig = object();
    rig.setPosition(blend(rig.position(), target->position(), PositionFolowForce * elapsed));
    rig.setRotation(
        slerpClamped(rig.rotation(), lookRotation(dir, kUp), RotationFolowForce * elapsed));
}

#define EMBER_FORWARD_FLAG(handler, flag, value)                \
    void FollowTargetCamera::handler() {                        \
        if (auto* heli = helicontrol.get()) heli->flag = value; \
    }
EMBER_FORWARD_FLAG(speedup_pointerdown, Move_up, true)
EMBER_FORWARD_FLAG(speedup_pointerup, Move_up, false)
EMBER_FORWARD_FLAG(speeddown_pointerdown, Move_Down, true)
EMBER_FORWARD_FLAG(speeddown_pointerup, Move_Down, false)
EMBER_FORWARD_FLAG(Forward_move_pointerdown, Forward_move, true)
EMBER_FORWARD_FLAG(Forward_move_pointerdoUp, Forward_move, false)
EMBER_FORWARD_FLAG(Backward_move_pointerdown, Backward_move, true)
EMBER_FORWARD_FLAG(Backward_move_pointerdoUp, Backward_move, false)
EMBER_FORWARD_FLAG(Right_move_pointerdown, Right_move, true)
EMBER_FORWARD_FLAG(Right_move_pointerdoUp, Right_move, false)
EMBER_FORWARD_FLAG(Left_move_pointerdown, Left_move, true)
EMBER_FORWARD_FLAG(Left_move_pointerdoUp, Left_move, false)
#undef EMBER_FORWARD_FLAG

}  // namespace ember
