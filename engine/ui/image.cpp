/*
 * Draws a widget's sprite or plain rectangle, whole or partly filled. drawAt takes the shown
 * sprite, its texture coordinates and the tint, then chooses one path: triangles for a partial
 * radial fill, nine quads for a full sliced sprite, or a single quad, cropped first if the fill is
 * linear. The rectangle and its coordinates are cropped together, so a partial fill reveals the
 * picture instead of squeezing it.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"

namespace ember {

Vec4 spriteUv(const Sprite& sprite) {
    // Without a usable size the whole texture range is returned, which also avoids dividing by
    // zero.
    if (!sprite.texture || sprite.texture->width() <= 0 || sprite.texture->height() <= 0)
        return Vec4(0.f, 0.f, 1.f, 1.f);
    const float w = float(sprite.texture->width());
    const float h = float(sprite.texture->height());
    return Vec4(sprite.x / w, sprite.y / h, (sprite.x + sprite.width) / w,
                (sprite.y + sprite.height) / h);
}

namespace {

// Nine quads: corners at their own size, edges stretched one way, the middle
// both ways. Borders wider than the rectangle shrink to fit it.
void drawSliced(GuiPass& out, const Vec4& rect, const Sprite& sprite, const Vec4& uv,
                const Vec4& tint) {
    const float tw = float(sprite.texture->width()), th = float(sprite.texture->height());
    Vec4 b = sprite.border * sprite.borderScale;  // on the screen
    // Borders of 30 and 30 in a rectangle 40 wide give a factor of 40 / 60, so each shrinks to 20
    // and the two just meet. The floor covers borders of zero.
    const float fitX = std::min(1.f, rect.z / std::max(b.x + b.z, 1e-3f));
    const float fitY = std::min(1.f, rect.w / std::max(b.y + b.w, 1e-3f));
    b *= Vec4(fitX, fitY, fitX, fitY);
    const float xs[4] = {rect.x, rect.x + b.x, rect.x + rect.z - b.z, rect.x + rect.z};
    const float ys[4] = {rect.y, rect.y + b.y, rect.y + rect.w - b.w, rect.y + rect.w};
    // Texture cuts use the unscaled border: scaling or shrinking it on the screen must not change
    // which pixels belong to a corner.
    const float us[4] = {uv.x, uv.x + sprite.border.x / tw, uv.z - sprite.border.z / tw, uv.z};
    const float vs[4] = {uv.y, uv.y + sprite.border.y / th, uv.w - sprite.border.w / th, uv.w};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Vec4 r(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            // A zero border or a middle squeezed out by the corners leaves cells with no area.
            if (r.z <= 0.f || r.w <= 0.f) continue;
            out.drawTexture(r, sprite.texture, tint,
                            Vec4(us[col], vs[row], us[col + 1], vs[row + 1]));
        }
}

}  // namespace

const std::shared_ptr<const Sprite>& Image::shownSprite() const {
    return overrideSprite ? overrideSprite : sprite;
}

Vec4 Image::drawnColour() const {
    const Button* button = object().get<Button>();
    // A disabled button component leaves the colour alone; disabledTint applies to an enabled one
    // that is not interactable.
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
    // Slicing needs a full image. A partly filled one falls through to the crop below and is drawn
    // as one stretched quad.
    if (amount >= 1.f && shown && texture && shown->sliced()) {
        drawSliced(out, rect, *shown, uv, tint);
        return;
    }
    if (amount < 1.f) cropLinearFill(fillMethod, fillOrigin, amount, rect, uv);
    if (texture)
        out.drawTexture(rect, std::move(texture), tint, uv);
    else
        out.drawRect(rect, tint);
}

}  // namespace ember
