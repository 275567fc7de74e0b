/*
 * Turns anchors, pivots and scales into screen rectangles. A frame keeps its rectangle unscaled
 * beside the offset and scale that map it to the screen; childFrame composes these level by level
 * and toPlacement applies them at the end. parentFrameOf climbs from a single object to its
 * nearest canvas, or to the root when there is none.
 */
#include "engine/ui/layout.h"

#include <cmath>

namespace ember {

LayoutFrame canvasFrame(const Canvas& canvas, Vec2 screenSize) {
    LayoutFrame f;
    f.local = Vec4(0.f, 0.f, screenSize.x, screenSize.y);
    f.canvasScale = canvas.scaleFor(screenSize);
    return f;
}

// With a parent 1000 wide at 0, anchors and pivot at 0.5, size 100 and canvas scale 2, the pivot
// lies at 500, the width is 200 and the origin is 400.
LayoutFrame childFrame(const LayoutFrame& parent, const Widget& widget, Vec2 objectScale) {
    const Vec2 parentOrigin(parent.local.x, parent.local.y);
    const Vec2 parentSize(parent.local.z, parent.local.w);
    const Vec2 anchorLow = parentOrigin + widget.anchorMin * parentSize;
    const Vec2 anchorHigh = parentOrigin + widget.anchorMax * parentSize;
    const Vec2 size = (anchorHigh - anchorLow) + widget.size * parent.canvasScale;
    const Vec2 pivotPoint = glm::mix(anchorLow, anchorHigh, widget.pivot) +
                            widget.anchoredPosition * parent.canvasScale;
    const Vec2 origin = pivotPoint - widget.pivot * size;

    // The pivot must map to the same pixel as before scaling: at 500 with scale 0.5 the added
    // offset is 250, and 250 + 0.5 * 500 is 500 again.
    LayoutFrame f;
    f.local = Vec4(origin.x, origin.y, size.x, size.y);
    // Scaling about the pivot, then mapping through the parent.
    f.offset = parent.offset + parent.scale * pivotPoint * (Vec2(1.f) - objectScale);
    f.scale = parent.scale * objectScale;
    f.canvasScale = parent.canvasScale;
    return f;
}

Placement toPlacement(const LayoutFrame& frame) {
    Vec2 low = frame.offset + frame.scale * Vec2(frame.local.x, frame.local.y);
    Vec2 size = frame.scale * Vec2(frame.local.z, frame.local.w);
    // A mirrored (negative) scale or size still gives a proper rectangle.
    for (int axis = 0; axis < 2; ++axis) {
        // A width of -50 at x 100 becomes a width of 50 at x 50.
        if (size[axis] < 0.f) {
            low[axis] += size[axis];
            size[axis] = -size[axis];
        }
    }
    Placement p;
    p.rect = Vec4(low.x, low.y, size.x, size.y);
    p.unit = glm::abs(frame.scale) * frame.canvasScale;
    return p;
}

namespace {

LayoutFrame screenFrame(Vec2 screenSize) {
    LayoutFrame f;
    f.local = Vec4(0.f, 0.f, screenSize.x, screenSize.y);
    return f;
}

// The frame an object hands to its children.
LayoutFrame objectFrame(const SceneObject& object, Vec2 screenSize) {
    // A canvas restarts the layout from the screen, so nothing above it counts.
    if (const Canvas* canvas = canvasOn(object)) return canvasFrame(*canvas, screenSize);
    const LayoutFrame parent =
        object.parent() ? objectFrame(*object.parent(), screenSize) : screenFrame(screenSize);
    const Widget* first = firstWidget(object);
    return first ? childFrame(parent, first->rectSource(), Vec2(object.localScale())) : parent;
}

}  // namespace

// Leaves out the object's own widget and scale, which the caller applies through childFrame.
LayoutFrame parentFrameOf(const SceneObject& object, Vec2 screenSize) {
    if (const Canvas* canvas = canvasOn(object)) return canvasFrame(*canvas, screenSize);
    return object.parent() ? objectFrame(*object.parent(), screenSize) : screenFrame(screenSize);
}

}  // namespace ember
