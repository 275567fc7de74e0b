#pragma once
// Widget layout: the frames that take a widget's anchors, pivot, position
// and size to screen pixels, and the walk over a canvas in draw order.
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widget_base.h"

namespace ember {

// A rectangle in its parent's unscaled pixel space, and the map from that
// space to the screen (screen = offset + scale * local).
struct LayoutFrame {
    Vec4 local{0.f};
    Vec2 offset{0.f};
    Vec2 scale{1.f};
    float canvasScale = 1.f;
};

LayoutFrame canvasFrame(const Canvas& canvas, Vec2 screenSize);
// The frame of a widget's rectangle inside its parent frame, scaled about
// its pivot by the object's scale.
LayoutFrame childFrame(const LayoutFrame& parent, const Widget& widget, Vec2 objectScale);
Placement toPlacement(const LayoutFrame& frame);

// The object's canvas and first widget, found by the components' kind: the
// walks below ask for them on every object every frame.
inline const Canvas* canvasOn(const SceneObject& object) {
    for (auto& c : object.components())
        if (c->kind() == Component::Kind::canvas) return static_cast<const Canvas*>(c.get());
    return nullptr;
}
inline const Widget* firstWidget(const SceneObject& object) {
    for (auto& c : object.components())
        if (const Widget* w = asWidget(c.get())) return w;
    return nullptr;
}
// The frame an object's widgets are placed in, worked out up the hierarchy.
LayoutFrame parentFrameOf(const SceneObject& object, Vec2 screenSize);

// Calls visit(widget, placement) for every enabled widget on an active
// object under the canvas, in draw order: an object's widgets in component
// order, then its children in order. A disabled nested canvas hides its part.
template <class Visit>
void walkObject(const SceneObject& object, const LayoutFrame& parent, Vec2 screen, Visit& visit) {
    if (!object.activeInHierarchy() || object.destroyPending()) return;
    const Canvas* canvas = canvasOn(object);
    if (canvas && !canvas->enabled()) return;
    const LayoutFrame base = canvas ? canvasFrame(*canvas, screen) : parent;
    const Vec2 objectScale(object.localScale());
    const Widget* first = firstWidget(object);
    const Widget* firstSource = first ? &first->rectSource() : nullptr;
    const LayoutFrame own = first ? childFrame(base, *firstSource, objectScale) : base;
    for (auto& c : object.components()) {
        Widget* w = asWidget(c.get());
        if (!w || !w->enabled()) continue;
        if (&w->rectSource() == firstSource)
            visit(*w, toPlacement(own));
        else
            visit(*w, toPlacement(childFrame(base, w->rectSource(), objectScale)));
    }
    const LayoutFrame& forChildren = canvas ? base : own;
    for (SceneObject* child : object.children()) walkObject(*child, forChildren, screen, visit);
}

template <class Visit>
void walkCanvas(const Canvas& canvas, Vec2 screen, Visit&& visit) {
    walkObject(canvas.object(), canvasFrame(canvas, screen), screen, visit);
}

}  // namespace ember
