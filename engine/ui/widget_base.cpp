/*
 * Works out a single widget's placement on demand by climbing its parents, for callers outside the
 * canvas walk.
 */
#include "engine/ui/widget_base.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/layout.h"

namespace ember {

// Nothing is cached: each call repeats the climb, so keep the result when using it several times.
Placement Widget::placement() const {
    const Vec2 screen = world().input().screenSize();
    const LayoutFrame parent = parentFrameOf(object(), screen);
    return toPlacement(childFrame(parent, rectSource(), Vec2(object().localScale())));
}

bool Widget::contains(Vec2 screenPoint) const {
    return rectContains(screenRect(), screenPoint);
}

void Widget::draw(GuiPass& out) const {
    drawAt(out, placement());
}

// The right and bottom edges are excluded: x 0 with width 10 holds 0 but not 10, and an empty
// rectangle holds nothing.
bool rectContains(const Vec4& rect, Vec2 point) {
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.z &&
           point.y < rect.y + rect.w;
}

}  // namespace ember
