#pragma once
// The second toolkit's sprite widget: a sprite over the widget's rectangle,
// multiplied by a colour and an alpha of its own; without a sprite it draws
// nothing. Like Label it does not catch presses unless asked to.
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/widget_base.h"

namespace ember {

class SpriteWidget : public ComponentOf<SpriteWidget, Widget> {
  public:
    SpriteWidget() { raycastTarget = false; }
    std::shared_ptr<const Sprite> sprite;
    Vec4 colour{1.f};
    float alpha = 1.f;
    void drawAt(GuiPass& out, const Placement& at) const override;
};

}  // namespace ember
