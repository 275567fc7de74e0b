#include "game/transitions/screen_wipe_fade.h"

#include "engine/core/gui_pass.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"

namespace ember {

void ScreenWipeFade::onStart() {
    // The capture camera is only live for the one frame it takes the image.
    if (capture_) capture_->setEnabled(false);
}

Camera& ScreenWipeFade::captureCamera() {
    if (!capture_) {
        Camera& camera = object().add<Camera>(CameraDef{});
        camera.setEnabled(false);
        capture_ = Ref<Camera>(&camera);
    }
    return *capture_;
}

bool ScreenWipeFade::capturing() const {
    return capture_ && capture_->enabled();
}

void ScreenWipeFade::begin(const Camera& outgoing, std::shared_ptr<RenderTexture> target,
                           float seconds) {
    Camera& camera = captureCamera();
    object().setPosition(outgoing.object().position());
    object().setRotation(outgoing.object().rotation());
    camera.fieldOfView = outgoing.fieldOfView;
    camera.nearPlane = outgoing.nearPlane;
    camera.farPlane = outgoing.farPlane;
    camera.depth = outgoing.depth;
    camera.clearColour = outgoing.clearColour;
    camera.clearToSky = outgoing.clearToSky;
    camera.setAspect(outgoing.aspect());
    camera.targetTexture = target;
    camera.setEnabled(true);
    captureFrame_ = time().frameCount();

    target_ = target;
    image_ = target->colourTexture();
    fadeTime_ = seconds > 0.f ? seconds : 0.f;
    alpha_ = fadeTime_ > 0.f ? 1.f : 0.f;
    if (alpha_ == 0.f) image_.reset();
}

void ScreenWipeFade::endCapture() {
    if (capture_ && capture_->enabled()) capture_->setEnabled(false);
}

// A screen-sized colour and depth target is over 7 MB at 1280x720: it is
// only needed while the fade shows, and the next switch makes it again.
void ScreenWipeFade::releaseTarget() {
    if (!target_) return;
    target_->release();
    target_.reset();
}

void ScreenWipeFade::onUpdate() {
    // One drawing pass has filled the texture once the frame has moved on;
    // from then on the image stays frozen as the outgoing camera's last view.
    if (time().frameCount() > captureFrame_) endCapture();
    // The switch frame shows the image at full strength.
    if (time().frameCount() == captureFrame_) return;
    if (alpha_ > 0.f) alpha_ -= time().unscaledFrameTime() / fadeTime_;
    if (alpha_ <= 0.f) {
        alpha_ = 0.f;
        image_.reset();
        releaseTarget();
    }
}

void ScreenWipeFade::onGui(GuiPass& gui) {
    if (!image_ || alpha_ <= 0.f) return;
    const Vec2 screen = gui.screenSize();
    gui.drawTexture(Vec4(0.f, 0.f, screen.x, screen.y), image_, Vec4(1.f, 1.f, 1.f, alpha_));
}

}  // namespace ember
