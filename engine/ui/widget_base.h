#pragma once
// The base of every widget. A widget's rectangle is set by anchors
// (normalised points of the parent rectangle), a pivot (normalised point of
// its own rectangle), an anchored position (pivot offset from the anchor
// point) and a size (added to the span between the anchors, so stretched
// anchors with size 0 fill the parent). Position and size are in canvas
// units. Like the screen, the frame runs x right and y down: anchor and
// pivot (0, 0) are the top left corner and a positive y moves down.
//
// The parent rectangle is that of the nearest ancestor object carrying a
// widget (its first widget), else the canvas. The x and y of an object's
// local scale scale its widgets about their pivot, children included: a
// scale tween grows a panel with everything on it.
#include "engine/core/component.h"
#include "engine/core/gui_pass.h"
#include "engine/core/math.h"

namespace ember {

class Input;

// Where a widget lands on the screen this frame.
struct Placement {
    Vec4 rect{0.f};  // screen pixels: x, y, width, height
    Vec2 unit{1.f};  // screen pixels per canvas unit along x and y
};

class Widget : public Component {
  public:
    Widget() { setKind(Kind::widget); }

    Vec2 anchorMin{0.5f}, anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.f};
    Vec2 size{100.f, 100.f};
    bool raycastTarget = true;  // takes part in hit testing

    // Screen-space rectangle (x, y, width, height), origin top left.
    Vec4 screenRect() const { return placement().rect; }
    Placement placement() const;
    bool contains(Vec2 screenPoint) const;
    // Queues this widget at its current placement.
    virtual void draw(GuiPass& out) const;
    virtual void drawAt(GuiPass& out, const Placement& at) const = 0;

    // The widget whose rectangle this one uses; a button takes its graphic's.
    virtual const Widget& rectSource() const { return *this; }
    virtual bool isButton() const { return false; }

    // --- pointer handling, for widgets that act on presses (Button, Joystick) ---
    // A press lands on the topmost hit widget and goes to the nearest handler
    // on its object or above it; a handler that does not accept presses
    // still swallows them, so nothing under it reacts.
    virtual bool handlesPointer() const { return false; }
    virtual bool acceptsPointer() const { return true; }
    virtual void press(int /*pointer*/, Vec2 /*screenPoint*/) {}
    virtual void release(int /*pointer*/, bool /*inside*/) {}
    virtual bool holds(int /*pointer*/) const { return false; }
    // Once a frame after the pointer events: keys, drags, state changes.
    virtual void step(const Input& /*input*/) {}
};

bool rectContains(const Vec4& rect, Vec2 point);

// The typed view of a component, without a cast through the type system.
inline Widget* asWidget(Component* c) {
    return c && c->kind() == Component::Kind::widget ? static_cast<Widget*>(c) : nullptr;
}
inline const Widget* asWidget(const Component* c) {
    return c && c->kind() == Component::Kind::widget ? static_cast<const Widget*>(c) : nullptr;
}

}  // namespace ember
