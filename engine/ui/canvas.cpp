/*
 * Registers the canvas with the UI system while attached and works out the screen pixels per
 * canvas unit.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace ember {

float Canvas::scale() const {
    return scaleFor(world().input().screenSize());
}

float Canvas::scaleFor(Vec2 screenSize) const {
    // A minimised window may report 0: keep the scale finite and positive.
    const Vec2 screen = glm::max(screenSize, Vec2(1.f));
    const Vec2 reference = glm::max(referenceResolution, Vec2(1.f));
    if (expand) return std::min(screen.x / reference.x, screen.y / reference.y);
    // For a 2560x720 screen and a 1280x720 reference the logs are 1 and 0; a match of 0.5 gives
    // exp2(0.5), about 1.41, where expand would give 1.
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(blend(logWidth, logHeight, matchWidthOrHeight));
}

void Canvas::onAttach() {
    world().subsystem<UiSystem>().addCanvas(*this);
}

void Canvas::onDetach() {
    if (auto* ui = world().findSubsystem<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace ember
