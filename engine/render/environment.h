#pragma once
// The look of a scene's air: the sky gradient behind everything, the fog that
// fades distant things into it, and how dark blob shadows are. A scene puts
// one Environment on any object; without one the defaults below apply.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ember {

struct EnvironmentSettings {
    Vec3 skyTop{0.28f, 0.48f, 0.82f};
    Vec3 skyHorizon{0.78f, 0.86f, 0.94f};
    Vec3 skyBottom{0.52f, 0.56f, 0.6f};
    bool fog = true;
    Vec3 fogColour{0.74f, 0.82f, 0.9f};
    float fogStart = 120.f;             // metres from the camera where fog begins
    float fogEnd = 900.f;               // where it hides everything
    float blobShadowStrength = 0.55f;   // 0 invisible, 1 black at the centre
    float blobShadowFadeHeight = 40.f;  // the shadow is gone this far above the ground
};

class Environment : public ComponentOf<Environment> {
  public:
    EnvironmentSettings settings;

  protected:
    void onAttach() override;
    void onDetach() override;
};

}  // namespace ember
