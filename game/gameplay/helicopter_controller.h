#pragma once
// The player helicopter's arcade flight model. Every frame the held buttons,
// the on-screen joystick or the tilt fill the move input hMove and the speed
// buttons move the engine force; every physics step the engine force lifts
// the body (fading out towards EffectiveHeight), hMove yaws it, pushes it
// forward and tilts it. The rotors and the engine sound follow the engine
// force. Flying into a hurdle volume opens the game-over panel.
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/control_mode.h"
#include "game/gameplay/heli_rotor_controller.h"

namespace ember {

class UIController;

class HelicopterController : public BehaviourOf<HelicopterController> {
  public:
    HelicopterController() = default;
    std::string_view typeName() const override { return "HelicopterController"; }

    ControlMode controlMode = ControlMode::buttons;
    float gyroX = 0.f;  // tilt mode overwrites it every frame
    float gyroY = 0.f;  // editor-set: how fast tilting back pulls hMove.y down
    Ref<AudioSource> HelicopterSound;
    Ref<RigidBody> HelicopterModel;
    Ref<HeliRotorController> MainRotorController;
    Ref<HeliRotorController> SubRotorController;

    float TurnForce = 10.f;
    float ForwardForce = 10.f;
    float ForwardTiltForce = 20.f;
    float TurnTiltForce = 30.f;
    float EffectiveHeight = 100.f;
    float turnTiltForcePercent = 1.5f;

    bool Move_up = false;
    bool Move_Down = false;
    bool Forward_move = false;
    bool Backward_move = false;
    bool Right_move = false;
    bool Left_move = false;

    float EngineForce() const { return _engineForce; }
    // Rotors and sound pitch follow at once; the value itself is not clamped.
    void setEngineForce(float v);

    Vec2 hMove{0.f};
    Vec2 hTilt{0.f};
    float hTurn = 0.f;
    bool IsOnGround = true;
    float tempY = 0.f, tempX = 0.f;
    float MaxY = 0.f, MaxX = 0.f;

    // Held-button handlers, bound to the on-screen buttons' pointer events.
    void speedup_pointerdown() { Move_up = true; }
    void speedup_pointerup() { Move_up = false; }
    void speeddown_pointerdown() { Move_Down = true; }
    void speeddown_pointerup() { Move_Down = false; }
    void Forward_move_pointerdown() { Forward_move = true; }
    void Forward_move_pointerdoUp() { Forward_move = false; }
    void Backward_move_pointerdown() { Backward_move = true; }
    void Backward_move_pointerdoUp() { Backward_move = false; }
    void Right_move_pointerdown() { Right_move = true; }
    void Right_move_pointerdoUp() { Right_move = false; }
    void Left_move_pointerdown() { Left_move = true; }
    void Left_move_pointerdoUp() { Left_move = false; }

    void onStart() override;
    void onUpdate() override;
    void onFixedUpdate() override;
    void onContactBegin(const Contact& contact) override;
    void onContactEnd(const Contact& contact) override;
    void onTriggerEnter(SceneObject& other) override;

    // The per-frame input step and the three physics processes, in the
    // order the lifecycle runs them.
    void inputStep();
    void LiftProcess();
    void MoveProcess();
    void TiltProcess();

  private:
    void joystickInput();
    void buttonsInput();
    void tiltInput();
    void engineForceInput();
    void decayTowardsRest(float step);
    void applyIncrements();
    Vec2 joystickOffset() const;

    float _engineForce = 0.f;
    // The HUD whose game-over panel a hurdle opens.
    Ref<UIController> uicontroler;
};

}  // namespace ember
