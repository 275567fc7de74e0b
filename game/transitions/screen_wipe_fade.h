#pragma once
// The visible half of the camera switch: a hidden capture camera takes the
// outgoing camera's last image into a render texture, and this overlay draws
// that image over the incoming view while it fades out. The fade runs on
// real time so a paused game (time scale 0) still finishes it.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class Camera;
class RenderTexture;
class Texture;

class ScreenWipeFade : public BehaviourOf<ScreenWipeFade> {
  public:
    // Points the capture camera at `target` with `outgoing`'s pose and lens
    // for this frame's drawing, then fades that image out over `seconds`.
    void begin(const Camera& outgoing, std::shared_ptr<RenderTexture> target, float seconds);

    float alpha() const { return alpha_; }
    bool fading() const { return alpha_ > 0.f; }
    bool capturing() const;
    const std::shared_ptr<const Texture>& image() const { return image_; }

    void onStart() override;
    void onUpdate() override;
    void onGui(GuiPass& gui) override;
    std::string_view typeName() const override { return "ScreenWipeFade"; }

  private:
    Camera& captureCamera();
    void endCapture();
    void releaseTarget();

    Ref<Camera> capture_;
    std::shared_ptr<RenderTexture> target_;
    std::shared_ptr<const Texture> image_;
    float alpha_ = 0.f;
    float fadeTime_ = 1.f;
    unsigned long long captureFrame_ = 0;
};

}  // namespace ember
