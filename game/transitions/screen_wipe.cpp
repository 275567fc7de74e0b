/*
 * Cuts from one camera to another within a single call, while a ScreenWipeFade on a child object
 * takes the outgoing view and fades it over the following frames. The first instance created in a
 * world registers itself in that world's statics, and the overlay is made once and reused by each
 * switch.
 */
#include "game/transitions/screen_wipe.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "game/transitions/screen_wipe_fade.h"

namespace ember {

ScreenWipe* ScreenWipe::use(World& world) {
    return world.statics<ScreenWipeStatics>().use.get();
}

void ScreenWipe::onCreate() {
    auto& statics = world().statics<ScreenWipeStatics>();
    // The first instance keeps the registration; a later one returns here, before making an
    // overlay.
    if (statics.use) {
        logWarning("Only one instance of ScreenWipe is allowed");
        return;
    }
    statics.use = Ref<ScreenWipe>(this);
    // Made now so the overlay has had its first frame before any switch.
    fadeOverlay();
    setEnabled(false);
}

ScreenWipeFade& ScreenWipe::fadeOverlay() {
    if (!fade_) {
        SceneObject& holder = world().create("ScreenWipeFade", &object());
        fade_ = Ref<ScreenWipeFade>(&holder.add<ScreenWipeFade>());
    }
    return *fade_;
}

ScreenWipeFade* ScreenWipe::fade() const {
    return fade_.get();
}

float ScreenWipe::alpha() const {
    return fade_ ? fade_->alpha() : 0.f;
}

void ScreenWipe::prepareOverlay(Camera& outgoing, float time) {
    const Vec2 screen = world().gui().screenSize();
    // A screen side below one pixel still gives a texture of at least 1x1.
    const int width = std::max(1, int(screen.x));
    const int height = std::max(1, int(screen.y));
    // The object is kept between switches, but the fade releases its target when it ends, so a set
    // renderTex need not hold an image.
    if (!renderTex) {
        renderTex = std::make_shared<RenderTexture>(width, height);
    } else if (renderTex->width() != width || renderTex->height() != height) {
        renderTex->resize(width, height);
    }
    tex = renderTex->colourTexture();
    fadeOverlay().begin(outgoing, renderTex, time);
}

void ScreenWipe::CrossFadePro(Camera& cam1, Camera& cam2, float time) {
    setEnabled(true);
    cam1.object().setActive(true);
    cam2.object().setActive(true);
    AudioListener* listener = cam2.object().get<AudioListener>();
    if (listener) {
        // Remembered so that a listener already switched off stays off after the switch.
        reEnableListener = listener->enabled();
        listener->setEnabled(false);
    }

    prepareOverlay(cam1, time);

    if (listener && reEnableListener) listener->setEnabled(true);
    cam1.object().setActive(false);
    setEnabled(false);
}

}  // namespace ember
