#include "engine/ui/image.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"

namespace ember {

Vec4 spriteUv(const Sprite& sprite) {
    if (!sprite.texture || sprite.texture->width() <= 0 || sprite.texture->height() <= 0)
        return Vec4(0.f, 0.f, 1.f, 1.f);
    const float w = float(sprite.texture->width());
    const float h = float(sprite.texture->height());
    return Vec4(sprite.x / w, sprite.y / h, (sprite.x + sprite.width) / w,
                (sprite.y + sprite.height) / h);
}

const std::shared_ptr<const Sprite>& Image::shownSprite() const {
    return overrideSprite ? overrideSprite : sprite;
}

Vec4 Image::drawnColour() const {
    const Button* button = object().get<Button>();
    return button && button->enabled() ? colour * button->currentTint() : colour;
}

void Image::drawAt(GuiPass& out, const Placement& at) const {
    const Sprite* shown = shownSprite().get();
    std::shared_ptr<const Texture> texture = shown ? shown->texture : nullptr;
    Vec4 rect = at.rect;
    Vec4 uv = shown ? spriteUv(*shown) : Vec4(0.f, 0.f, 1.f, 1.f);
    const Vec4 tint = drawnColour();
    const float amount = filled ? clamp01(fillAmount) : 1.f;
    if (amount <= 0.f) return;

    if (amount < 1.f && fillMethod == FillMethod::radial360) {
        std::vector<Vec2> vertices, texCoords;
        radialFillTriangles(rect, uv, amount, fillClockwise, vertices, texCoords);
        out.drawTriangles(rect, std::move(vertices), std::move(texCoords), std::move(texture),
                          tint);
        return;
    }
    if (amount < 1.f) cropLinearFill(fillMethod, fillOrigin, amount, rect, uv);
    if (texture)
        out.drawTexture(rect, std::move(texture), tint, uv);
    else
        out.drawRect(rect, tint);
}

}  // namespace ember
