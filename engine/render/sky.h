#pragma once
// The scene's sky and fog: a vertical gradient behind everything (cameras
// with clearToSky) and distance fog that blends lit surfaces into it.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ember {

class Sky : public ComponentOf<Sky> {
  public:
    Vec3 top{0.32f, 0.52f, 0.85f};
    Vec3 horizon{0.78f, 0.86f, 0.95f};
    Vec3 fogColour{0.74f, 0.80f, 0.88f};
    float fogStart = 180.f;  // metres from the camera
    float fogEnd = 520.f;
};

}  // namespace ember
