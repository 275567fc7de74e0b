#pragma once
// A perspective camera on a scene object, looking along its forward axis.
// Enabled cameras draw in ascending depth; one with a target texture draws
// into it instead of the screen.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ember {

class RenderTexture;

// A camera's complete definition, given when it is added:
//   object.add<Camera>(CameraDef{.fieldOfView = 55});
struct CameraDef {
    float fieldOfView = 60.f;  // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 2000.f;
    float depth = 0.f;
    Vec4 clearColour{0.45f, 0.62f, 0.85f, 1.f};
    bool clearToSky = true;             // sky gradient instead of a flat colour
    Vec4 viewport{0.f, 0.f, 1.f, 1.f};  // normalised x, y (from the bottom), width, height
    std::shared_ptr<RenderTexture> targetTexture{};
};

class Camera : public ComponentOf<Camera> {
  public:
    explicit Camera(const CameraDef& def = {})
        : fieldOfView(def.fieldOfView),
          nearPlane(def.nearPlane),
          farPlane(def.farPlane),
          depth(def.depth),
          clearColour(def.clearColour),
          clearToSky(def.clearToSky),
          viewport(def.viewport),
          targetTexture(def.targetTexture) {}

    // May change as the game plays (a camera switch draws into a texture).
    float fieldOfView;
    float nearPlane;
    float farPlane;
    float depth;
    Vec4 clearColour;
    bool clearToSky;
    Vec4 viewport;
    std::shared_ptr<RenderTexture> targetTexture;

    // Width over height; follows the screen (or target) unless overridden.
    float aspect() const;
    void setAspect(float aspect) { aspectOverride_ = aspect; }
    void resetAspect() { aspectOverride_ = 0.f; }

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    // Screen pixels (origin top left) to a world-space ray direction.
    Vec3 screenPointToDirection(Vec2 screen) const;

    // Pixel size of what the camera draws into: its target or the screen.
    Vec2 targetSize() const;

  protected:
    void onAttach() override;
    void onDetach() override;

  private:
    float aspectOverride_ = 0.f;
};

}  // namespace ember
