#pragma once
#include "engine/core/math.h"

namespace ember {

class SceneObject;

// What a behaviour learns about a touch between two bodies. `other` is only
// valid for the duration of the call; keep a Ref<SceneObject> to hold it.
struct Contact {
    SceneObject* other = nullptr;
    Vec3 point{0.f};
    Vec3 normal{0.f, 1.f, 0.f};  // pointing from the other object towards this one
    float relativeSpeed = 0.f;
};

}  // namespace ember
