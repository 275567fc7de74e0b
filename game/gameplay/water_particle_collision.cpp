/*
 * Passes contacts from tagged water drops to the level run's counter.
 */
#include "game/gameplay/water_particle_collision.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/core/game_controller.h"
#include "game/gameplay/scene_controller.h"

namespace ember {

void WaterParticleCollision::onStart() {
    // Fetched once, so the level run must be registered by now; with cont empty, contacts are
    // logged but not counted.
    cont = GameController::Instance(world()).sceneContoller;
}

void WaterParticleCollision::onParticleContact(SceneObject& other) {
    if (!other.compareTag("particle")) return;
    logInfo("collided fire");
    if (cont) cont->incrementRescued();
}

}  // namespace ember
