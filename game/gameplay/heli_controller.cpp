/*
 * Drives the hose, the direction arrow and the crash. Each update passes the fire flag to the hose
 * and aims the arrow, while a contact with tagged ground shows the effects and schedules the
 * level's end through the scene controller.
 */
#include "game/gameplay/heli_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "game/core/game_controller.h"
#include "game/gameplay/hose_controller.h"
#include "game/gameplay/scene_controller.h"

namespace ember {
namespace {

// The drift push of a helicopter that scene data marks for destruction.
constexpr Vec3 kDestroyPush{40.f, 20.f, 60.f};
constexpr float kBlastVolume = 0.4f;
constexpr double kCrashDelay = 4.3;

}  // namespace

HeliController::HeliController() {
    // The name must match the string used by invoke in onContactBegin.
    expose("GameOver", &HeliController::GameOver);
}

void HeliController::onUpdate() {
    if (hose) {
        if (isFireOn) {
            hose->emitOn();
        } else {
            hose->emitOff();
        }
    }
    if (arrow && target) arrow->lookAt(target->position());
    // The push is applied again on every update while the flag is set.
    if (destroy)
        if (RigidBody* body = object().get<RigidBody>()) body->addForce(kDestroyPush);
}

void HeliController::onContactBegin(const Contact& contact) {
    if (contact.other && contact.other->compareTag("Ground")) {
        if (AudioSource* source = object().get<AudioSource>())
            source->playOneShot(blast, kBlastVolume);
        // The effects start at contact because GameOver follows only 4.3 s later; it shows them
        // itself too, so a direct call also has them.
        showCrashEffects();
        invoke("GameOver", kCrashDelay);
        logInfo("i am called");
    }
    logInfo("i am called22222222222");
}

void HeliController::showCrashEffects() {
    if (fireParticle) fireParticle->setActive(true);
    if (destroyerParticle) destroyerParticle->setActive(true);
}

void HeliController::GameOver() {
    showCrashEffects();
    if (SceneController* level = GameController::Instance(world()).sceneContoller.get())
        level->GameOver();
}

void HeliController::removeRotor() {
    showCrashEffects();
}

}  // namespace ember
