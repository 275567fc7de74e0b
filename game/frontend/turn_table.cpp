/*
 * Turns and bobs its object, offsetting each bob from the position saved at start so that errors
 * do not add up.
 */
#include "game/frontend/turn_table.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace ember {

void TurnTable::onStart() {
    restPosition_ = object().localPosition();
}

void TurnTable::onUpdate() {
    const float dt = time().unscaledFrameTime();
    clock_ += dt;
    SceneObject& o = object();
    o.setLocalRotation(o.localRotation() *
                       glm::angleAxis(glm::radians(degreesPerSecond * dt), glm::normalize(axis)));
    if (bobHeight != 0.f && bobSeconds > 0.f) {
        // At 4 s per bob, a clock of 1 s is a quarter cycle, where the offset equals bobHeight.
        const float phase = clock_ / bobSeconds * 6.2831853f;
        o.setLocalPosition(restPosition_ + Vec3(0.f, bobHeight * std::sin(phase), 0.f));
    }
}

}  // namespace ember
