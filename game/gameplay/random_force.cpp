/*
 * Plays a crash from one AddForce call: named timers detach the rotor, hide both rotors and end
 * the level, while onUpdate pushes the body each frame. addForce gates both the push and the
 * ground check, so the first touch of the ground ends the pushing and books another GameOver.
 * Whichever GameOver call comes first reaches the SceneController; gameOver blocks the rest.
 */
#include "game/gameplay/random_force.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "game/core/game_controller.h"
#include "game/gameplay/scene_controller.h"

namespace ember {
namespace {

constexpr Vec3 kCrashPush{5.f, -10.f, 7.f};  // right, down, forward
constexpr double kPushSeconds = 15.0;
constexpr double kRotorOffAt = 3.0;
constexpr double kRotorGoneAt = 4.0;
constexpr double kLevelEndAt = 10.0;
constexpr double kAfterGroundContact = 4.3;
constexpr float kBlastVolume = 0.4f;

SceneController* levelRun(World& world) {
    return GameController::Instance(world).sceneContoller.get();
}

}  // namespace

// invoke and cancelInvoke find these methods by name, so the strings must match exactly.
RandomForce::RandomForce() {
    expose("removeRotor", &RandomForce::removeRotor);
    expose("deleteRotor", &RandomForce::deleteRotor);
    expose("GameOver", &RandomForce::GameOver);
}

void RandomForce::AddForce() {
    addForce = true;
    startTime = time().gameTime();
    invoke("removeRotor", kRotorOffAt);
    invoke("deleteRotor", kRotorGoneAt);
    invoke("GameOver", kLevelEndAt);
    if (SceneController* level = levelRun(world())) level->hideGameOverControls();
}

void RandomForce::onUpdate() {
    if (!addForce || time().gameTime() - startTime >= kPushSeconds) return;
    if (RigidBody* body = object().get<RigidBody>()) body->addRelativeForce(kCrashPush);
}

void RandomForce::removeRotor() {
    if (rotor) rotor->setParent(nullptr, true);
    if (fireParticle) fireParticle->setActive(true);
    if (destroyerParticle) destroyerParticle->setActive(true);
}

void RandomForce::deleteRotor() {
    if (rotor) rotor->setActive(false);
    if (rotor2) rotor2->setActive(false);
}

void RandomForce::onContactBegin(const Contact& contact) {
    if (!addForce || !contact.other || !contact.other->compareTag("Ground")) return;
    if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(blast, kBlastVolume);
    // Touching down 2 s in asks for the end at 6.3 s; at 7 s it would be 11.3 s, so the 10 s timer
    // wins.
    invoke("GameOver", kAfterGroundContact);
    // Clearing this also keeps later bounces from replaying the blast.
    addForce = false;
}

void RandomForce::GameOver() {
    if (gameOver) return;
    gameOver = true;
    cancelInvoke("GameOver");
    if (SceneController* level = levelRun(world())) level->GameOver();
}

}  // namespace ember
