#pragma once
// The scene's sky and fog: a vertical gradient behind everything (cameras
// with clearToSky) and distance fog that blends lit surfaces into it. Also
// how dark blob shadows fall. Without a Sky in the scene the defaults apply.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ember {

// What a frame needs of the sky; the renderer copies it once per frame.
struct SkyLook {
    Vec3 top{0.32f, 0.52f, 0.85f};
    Vec3 horizon{0.78f, 0.86f, 0.95f};
    Vec3 bottom{0.55f, 0.58f, 0.62f};  // below the horizon, seen from high up
    // The scene's ground reaches the horizon all round, so no sky shows below
    // it: only the part above is drawn, and the clear colour (the horizon's)
    // fills any gap at the horizon line.
    bool groundToHorizon = false;
    bool fog = true;
    Vec3 fogColour{0.74f, 0.80f, 0.88f};
    float fogStart = 180.f;  // metres from the camera
    float fogEnd = 520.f;
    float blobShadowStrength = 0.55f;   // 0 invisible, 1 black at the centre
    float blobShadowFadeHeight = 40.f;  // gone this far above the ground
};

class Sky : public ComponentOf<Sky>, public SkyLook {
  protected:
    void onAttach() override;
    void onDetach() override;
};

}  // namespace ember
