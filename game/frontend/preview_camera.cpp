/*
 * Matches a camera's enabled state to its picture's visibility, with an unset picture counting as
 * hidden.
 */
#include "game/frontend/preview_camera.h"

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace ember {

void PreviewCamera::onLateUpdate() {
    Camera* cam = camera.get();
    if (!cam) return;
    const bool shown = picture && picture->activeInHierarchy();
    if (cam->enabled() != shown) cam->setEnabled(shown);
}

}  // namespace ember
