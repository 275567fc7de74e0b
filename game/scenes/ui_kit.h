#pragma once
// Small helpers that scene builders use to lay out canvases: anchored
// images, text, text buttons and icon buttons, in the canvas's reference
// units (1280x720, y down).
#include <string>

#include "engine/core/math.h"
#include "game/scenes/hud_art.h"

namespace ember {

class Button;
class Image;
class SceneObject;
class Text;
class World;

namespace ui_kit {

struct Rect {
    Vec2 anchor{0.5f};  // used for both anchors
    Vec2 position{0.f};
    Vec2 size{100.f};
    Vec2 pivot{0.5f};
};

inline const Vec4 kCard{0.08f, 0.1f, 0.14f, 0.92f};
inline const Vec4 kAccent{0.98f, 0.55f, 0.12f, 1.f};
inline const Vec4 kWater{0.25f, 0.6f, 0.95f, 1.f};
inline const Vec4 kButtonFace{0.95f, 0.95f, 0.97f, 0.85f};

SceneObject& canvas(World& world, const std::string& name, int sortOrder);
// A widget-less group that fills its parent.
SceneObject& group(World& world, SceneObject& parent, const std::string& name);
Image& image(World& world, SceneObject& parent, const std::string& name, const Rect& rect,
             Vec4 colour, std::shared_ptr<const Sprite> sprite = nullptr);
// Fills the parent, e.g. a dimmed backdrop.
Image& backdrop(World& world, SceneObject& parent, const std::string& name, Vec4 colour);
Text& text(World& world, SceneObject& parent, const std::string& name, const Rect& rect,
           const std::string& value, float size, Vec4 colour = Vec4(1.f));
Button& textButton(World& world, SceneObject& parent, const std::string& name, const Rect& rect,
                   const std::string& label, Vec4 face = kAccent);
Button& iconButton(World& world, SceneObject& parent, const std::string& name, const Rect& rect,
                   hud_art::Glyph glyph, Vec4 face = kButtonFace);

}  // namespace ui_kit
}  // namespace ember
