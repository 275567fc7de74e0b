/*
 * Switches a list of emitters together, skipping empty references and any emitter already in the
 * wanted state.
 */
#include "game/gameplay/hose_controller.h"

#include "engine/particles/particle_emitter.h"

namespace ember {

void HoseController::emitOn() {
    for (auto& emitter : emiiters)
        if (emitter && !emitter->isEmitting()) emitter->play();
}

void HoseController::emitOff() {
    for (auto& emitter : emiiters)
        if (emitter && emitter->isEmitting()) emitter->stop();
}

}  // namespace ember
