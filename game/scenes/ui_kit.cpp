/*
 * Creates the canvases, images, texts and buttons that the scene builders lay out. Each helper
 * makes a new child object, adds the widget, and returns a reference so the caller can adjust it
 * further. The world owns the objects. Both button helpers build on image(), so a button's face
 * and its Button component sit on the same object.
 */
#include "game/scenes/ui_kit.h"

#include "engine/core/world.h"
#include "engine/ui/widget.h"

namespace ember::ui_kit {
namespace {

// Both anchors are set to one point, so `size` is the widget's own size and does not stretch with
// the parent.
template <class W>
W& place(W& w, const Rect& r) {
    w.anchorMin = w.anchorMax = r.anchor;
    w.pivot = r.pivot;
    w.anchoredPosition = r.position;
    w.size = r.size;
    return w;
}

}  // namespace

SceneObject& canvas(World& world, const std::string& name, int sortOrder) {
    SceneObject& o = world.create(name);
    auto& c = o.add<Canvas>();
    c.sortOrder = sortOrder;
    return o;
}

SceneObject& group(World& world, SceneObject& parent, const std::string& name) {
    return world.create(name, &parent);
}

Image& image(World& world, SceneObject& parent, const std::string& name, const Rect& rect,
             Vec4 colour, std::shared_ptr<const Sprite> sprite) {
    SceneObject& o = world.create(name, &parent);
    Image& img = place(o.add<Image>(), rect);
    img.colour = colour;
    // Without a sprite the image gets the standard panel artwork, so a caller that wants its own
    // picture must pass or assign one.
    img.sprite = sprite ? std::move(sprite) : hud_art::panel();
    return img;
}

Image& backdrop(World& world, SceneObject& parent, const std::string& name, Vec4 colour) {
    SceneObject& o = world.create(name, &parent);
    Image& img = o.add<Image>();
    // Anchors at opposite corners with zero extra size make the image follow the parent's
    // rectangle at any screen shape.
    img.anchorMin = Vec2(0.f);
    img.anchorMax = Vec2(1.f);
    img.size = Vec2(0.f);
    img.colour = colour;
    return img;
}

Text& text(World& world, SceneObject& parent, const std::string& name, const Rect& rect,
           const std::string& value, float size, Vec4 colour) {
    SceneObject& o = world.create(name, &parent);
    Text& t = place(o.add<Text>(), rect);
    t.text = value;
    t.fontSize = size;
    t.colour = colour;
    // Text lets the pointer through, so a label does not block the button it lies on.
    t.raycastTarget = false;
    return t;
}

Button& textButton(World& world, SceneObject& parent, const std::string& name, const Rect& rect,
                   const std::string& label, Vec4 face) {
    Image& img = image(world, parent, name, rect, face);
    Button& b = img.object().add<Button>();
    // The label covers the whole face and its font follows the height: a button 72 high gets 32.4.
    Text& t = text(world, img.object(), "Label", {Vec2(0.5f), Vec2(0.f), rect.size}, label,
                   rect.size.y * 0.45f);
    t.colour = Vec4(1.f);
    return b;
}

Button& iconButton(World& world, SceneObject& parent, const std::string& name, const Rect& rect,
                   hud_art::Glyph glyph, Vec4 face) {
    // The artwork is requested at a size derived from the rectangle, so a larger button gets
    // matching art.
    Image& img = image(world, parent, name, rect, face,
                       hud_art::roundButton(glyph, hud_art::artSizeFor(rect.size)));
    return img.object().add<Button>();
}

}  // namespace ember::ui_kit
