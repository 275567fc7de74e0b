#pragma once
// The chase-camera rig: follows the helicopter's position and compass
// heading (staying level), shows the on-screen controls of the stored control
// mode, tells the flight model which mode to use, and forwards the held
// buttons to it.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/gameplay/helicopter_controller.h"

namespace ember {

class FollowTargetCamera : public BehaviourOf<FollowTargetCamera> {
  public:
    FollowTargetCamera() = default;
    std::string_view typeName() const override { return "FollowTargetCamera"; }

    Ref<SceneObject> forward;
    Ref<SceneObject> backward;
    Ref<SceneObject> leftBtn;
    Ref<SceneObject> rightBtn;
    Ref<SceneObject> joystick;
    Ref<SceneObject> Target;
    float PositionFolowForce = 5.f;
    float RotationFolowForce = 5.f;
    Ref<HelicopterController> helicontrol;

    void SetButtonsPosition();

    void speedup_pointerdown();
    void speedup_pointerup();
    void speeddown_pointerdown();
    void speeddown_pointerup();
    void Forward_move_pointerdown();
    void Forward_move_pointerdoUp();
    void Backward_move_pointerdown();
    void Backward_move_pointerdoUp();
    void Right_move_pointerdown();
    void Right_move_pointerdoUp();
    void Left_move_pointerdown();
    void Left_move_pointerdoUp();

    void onActivate() override;
    void onStart() override;
    void onFixedUpdate() override;

  private:
    void showControls(bool arrows, bool stick);
    void followStep();
};

}  // namespace ember
