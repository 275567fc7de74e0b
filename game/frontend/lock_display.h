#pragma once
// The lock display of the selection screens: the first `unlocked` overlays
// are hidden and their buttons (on each overlay's parent) pressable; every
// later one is shown and its button is not.
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace ember {

void applyLockDisplay(const std::vector<Ref<SceneObject>>& overlays, int unlocked);

}  // namespace ember
