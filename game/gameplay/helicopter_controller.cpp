#include "game/gameplay/helicopter_controller.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/joystick.h"
#include "game/gameplay/ui_controller.h"

namespace ember {
namespace {

// How the engine force moves the rotors and the engine sound.
constexpr float kMainRotorPerForce = 80.f;
constexpr float kTailRotorPerForce = 40.f;
constexpr float kPitchPerForce = 1.f / 40.f;
constexpr float kMaxPitch = 1.2f;

// Engine force per frame while a speed button is held.
constexpr float kSpeedUpStep = 0.1f;
constexpr float kSpeedDownStep = 0.12f;
constexpr float kTiltSpeedUpStep = 0.5f;
constexpr float kTiltSpeedDownStep = 0.2f;

// Tilt mode: device acceleration bands (in g) and the per-frame pushes.
constexpr float kTiltLateralThreshold = 0.3f;
constexpr float kTiltForwardAbove = -0.2f;
constexpr float kTiltBackBelow = -0.6f;
constexpr float kTiltForwardPush = 0.2f;
constexpr float kTiltLateralPush = 0.1f;

float clampUnit(float v) {
    return clamp(v, -1.f, 1.f);
}

}  // namespace

void HelicopterController::setEngineForce(float v) {
    if (auto* main = MainRotorController.get()) main->setRotarSpeed(v * kMainRotorPerForce);
    if (auto* tail = SubRotorController.get()) tail->setRotarSpeed(v * kTailRotorPerForce);
    if (auto* sound = HelicopterSound.get())
        sound->setPitch(clamp(v * kPitchPerForce, 0.f, kMaxPitch));
    _engineForce = v;
}

void HelicopterController::onStart() {
    uicontroler = world().findFirst<UIController>();
}

void HelicopterController::onUpdate() {
    inputStep();
}

void HelicopterController::onFixedUpdate() {
    LiftProcess();
    MoveProcess();
    TiltProcess();
}

void HelicopterController::onContactBegin(const Contact&) {
    IsOnGround = true;
}

// Any ending contact counts, even while another one persists.
void HelicopterController::onContactEnd(const Contact&) {
    IsOnGround = false;
}

// Every entry opens the panel again; the flight and the level's clock go on.
void HelicopterController::onTriggerEnter(SceneObject& other) {
    if (!other.compareTag("HurdleHeli")) return;
    if (UIController* hud = uicontroler.get()) hud->ShowGameOverUI();
}

// ---------------------------------------------------------------------------
// Input step
// ---------------------------------------------------------------------------
void HelicopterController::inputStep() {
    switch (controlMode) {
        case ControlMode::joystick:
            joystickInput();
            break;
        case ControlMode::buttons:
            buttonsInput();
            break;
        case ControlMode::tilt:
            tiltInput();
            break;
    }
    engineForceInput();
}

// Every change of the thumb offset adds frame time x the offset; a steady
// thumb keeps hMove, a thumb at rest on an axis zeroes that axis.
void HelicopterController::joystickInput() {
    const float dt = time().frameTime();
    auto stepAxis = [&](int axis, float& temp, float& max, bool rising) {
        const float offset = joystickOffset()[axis];
        const float d = dt * offset;
        const bool moved = rising ? offset > max : offset < max;
        if (moved) {
            temp = rising ? -d : d;
            hMove[axis] = clampUnit(hMove[axis] + d);
            max = offset;
        } else if (offset == 0.f) {
            hMove[axis] = 0.f;
        }
    };
    stepAxis(1, tempY, MaxY, true);
    stepAxis(1, tempY, MaxY, false);
    stepAxis(0, tempX, MaxX, true);
    stepAxis(0, tempX, MaxX, false);
}

// Runs once per frame but moves by the physics step length, and an axis that
// has moved once keeps stepping around zero: that is the game's feel.
void HelicopterController::buttonsInput() {
    const float f = time().stepLength();
    decayTowardsRest(f);
    if (Forward_move) {
        if (IsOnGround) Forward_move = false;
        tempY = f;
    }
    if (Backward_move) tempY = -f;
    if (Right_move) tempX = f;
    if (Left_move) tempX = -f;
    applyIncrements();
}

void HelicopterController::tiltInput() {
    const float f = time().stepLength();
    const Vec3 a = input().acceleration();
    decayTowardsRest(f);
    if (Move_up) setEngineForce(EngineForce() + kTiltSpeedUpStep);
    if (Move_Down) {
        setEngineForce(EngineForce() - kTiltSpeedDownStep);
        if (EngineForce() < 0.f) setEngineForce(0.f);
    }
    gyroX = kTiltLateralThreshold;
    if (a.y > kTiltForwardAbove) tempY = kTiltForwardPush;
    if (a.y < kTiltBackBelow) tempY = -gyroY;
    if (a.x > gyroX) tempX = kTiltLateralPush;
    if (a.x < -gyroX) tempX = -kTiltLateralPush;
    applyIncrements();
}

void HelicopterController::engineForceInput() {
    if (Move_up) setEngineForce(EngineForce() + kSpeedUpStep);
    if (Move_Down) {
        setEngineForce(EngineForce() - kSpeedDownStep);
        if (EngineForce() < 0.f) setEngineForce(0.f);
    }
}

// At exactly 0 the previous increment is kept.
void HelicopterController::decayTowardsRest(float step) {
    if (hMove.y > 0.f) {
        tempY = -step;
    } else if (hMove.y < 0.f) {
        tempY = step;
    }
    if (hMove.x > 0.f) {
        tempX = -step;
    } else if (hMove.x < 0.f) {
        tempX = step;
    }
}

void HelicopterController::applyIncrements() {
    hMove.x = clampUnit(hMove.x + tempX);
    hMove.y = clampUnit(hMove.y + tempY);
}

// The thumb offset in the joystick's own layout units, as the scene's shared
// joystick reports it; no joystick reads as a thumb at rest.
Vec2 HelicopterController::joystickOffset() const {
    const Joystick* stick = Joystick::shared(world());
    return stick ? stick->thumbOffset() : Vec2(0.f);
}

// ---------------------------------------------------------------------------
// Physics processes
// ---------------------------------------------------------------------------
void HelicopterController::LiftProcess() {
    RigidBody* body = HelicopterModel.get();
    if (!body) return;
    const float height = body->object().position().y;
    const float k = clamp(height / EffectiveHeight, 0.f, 1.f);
    const float lift = blend(0.f, EngineForce(), 1.f - k);
    body->addRelativeForce(kUp * (lift * body->mass()), ForceMode::force);
}

void HelicopterController::MoveProcess() {
    RigidBody* body = HelicopterModel.get();
    if (!body) return;
    const float turn = blend(hMove.x, hMove.x * (turnTiltForcePercent - std::fabs(hMove.y)),
                             std::max(0.f, hMove.y));
    hTurn = blend(hTurn, TurnForce * turn, time().stepLength() * TurnForce);
    body->addRelativeTorque(Vec3(0.f, hTurn * body->mass(), 0.f), ForceMode::force);
    body->addRelativeForce(kForward * std::max(0.f, hMove.y * ForwardForce * body->mass()),
                           ForceMode::force);
}

void HelicopterController::TiltProcess() {
    RigidBody* body = HelicopterModel.get();
    if (!body) return;
    const float elapsed = time().frameTime();
    hTilt.x = blend(hTilt.x, hMove.x * TurnTiltForce, elapsed);
    hTilt.y = blend(hTilt.y, hMove.y * ForwardTiltForce, elapsed);
    SceneObject& model = body->object();
    const float yaw = model.localEulerAngles().y;
    model.setLocalEulerAngles(Vec3(hTilt.y, yaw, -hTilt.x));
}

}  // namespace ember
