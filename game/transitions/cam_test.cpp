#include "game/transitions/cam_test.h"

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"

namespace ember {

void CamTest::onUpdate() {
    // A non-positive ratio would break the projection; such data is ignored.
    if (val <= 0.f) return;
    if (Camera* camera = object().get<Camera>()) camera->setAspect(val);
}

}  // namespace ember
