/*
 * Moves the fire from one emitter to the next weaker one, and finally to none.
 */
#include "game/gameplay/level_meta_game_play.h"

#include "engine/core/scene_object.h"
#include "engine/particles/particle_emitter.h"

namespace ember {
namespace {

void stopEmitting(const Ref<ParticleEmitter>& emitter) {
    if (emitter) emitter->stop();
}

void startEmitting(const Ref<ParticleEmitter>& emitter) {
    if (!emitter) return;
    emitter->object().setActive(true);
    emitter->play();
}

}  // namespace

// SceneController repeats every stage already reached on each counted hit, in rising order, so
// each turn must bear repeating: turn 2 stops the emitter that turn 1 has just started.
void LevelMetaGamePlay::Reduce(int turn) {
    switch (turn) {
        case 1:
            if (particles[0]) particles[0]->settings.looping = false;
            stopEmitting(particles[0]);
            startEmitting(particles[1]);
            break;
        case 2:
            stopEmitting(particles[1]);
            startEmitting(particles[2]);
            break;
        case 3:
            stopEmitting(particles[2]);
            break;
        default:
            break;
    }
}

}  // namespace ember
