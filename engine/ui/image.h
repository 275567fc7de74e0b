#pragma once
// An image: a sprite (or the override sprite, when set) stretched over the
// widget's rectangle and multiplied by a colour; without a sprite it is a
// plain rectangle of that colour. A filled image shows only part of itself:
// a horizontal or vertical share, or a clockwise sector from twelve o'clock.
// A button on the same object tints it by its state.
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/image_fill.h"
#include "engine/ui/widget_base.h"

namespace ember {

class Image : public ComponentOf<Image, Widget> {
  public:
    std::shared_ptr<const Sprite> sprite;
    std::shared_ptr<const Sprite> overrideSprite;  // shown instead of sprite when set
    Vec4 colour{1.f};
    bool filled = false;
    FillMethod fillMethod = FillMethod::horizontal;
    FillOrigin fillOrigin = FillOrigin::start;
    bool fillClockwise = true;  // radial only
    float fillAmount = 1.f;     // [0, 1]

    const std::shared_ptr<const Sprite>& shownSprite() const;
    // The colour with the state tint of a button on the same object.
    Vec4 drawnColour() const;
    void drawAt(GuiPass& out, const Placement& at) const override;
};

// A sprite's rectangle as texture coordinates (u0, v0, u1, v1, v down).
Vec4 spriteUv(const Sprite& sprite);

}  // namespace ember
