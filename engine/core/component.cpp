/*
 * Links a component to its owner's world and clears its life's target on destruction.
 */
#include "engine/core/component.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace ember {

Component::~Component() {
    if (life_) life_->target = nullptr;  // let go of already at the world's end
}

World& Component::world() const {
    return object_->world();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already changed when the world hears of it; without a live owner, only the flag
    // changes.
    if (object_ && object_->live()) object_->world().activationChanged(*object_);
}

}  // namespace ember
