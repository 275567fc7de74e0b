#include "game/transitions/cross_fade.h"

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/transitions/screen_wipe.h"

namespace ember {

CrossFade::CrossFade() {
    expose("DoFade", &CrossFade::DoFade);
}

void CrossFade::onUpdate() {
    if (input().keyDown("space")) DoFade();
}

void CrossFade::DoFade() {
    if (inProgress) return;
    ScreenWipe* wipe = object().get<ScreenWipe>();
    // A switcher without its wipe or its cameras is broken scene data;
    // leave everything as it is rather than half-switch.
    if (!wipe || !camera1 || !camera2) {
        logWarning("CrossFade on '", object().name(), "' needs a ScreenWipe and both cameras; ",
                   "camera switch skipped");
        return;
    }
    inProgress = true;
    swap = !swap;
    if (swap) {
        wipe->CrossFadePro(*camera1, *camera2, fadeTime);
    } else {
        wipe->CrossFadePro(*camera2, *camera1, fadeTime);
    }
    inProgress = false;
}

}  // namespace ember
