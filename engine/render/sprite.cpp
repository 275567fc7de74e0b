/*
 * Builds a sprite from a texture and a pixel rectangle, clipping the rectangle to the texture's
 * bounds.
 */
#include "engine/render/sprite.h"

#include <algorithm>

namespace ember {

std::shared_ptr<Sprite> createSprite(std::shared_ptr<const Texture> texture, SpriteRect rect,
                                     Vec2 pivot, float pixelsPerUnit) {
    if (!texture) return nullptr;
    const float tw = float(texture->width()), th = float(texture->height());
    auto s = std::make_shared<Sprite>();
    s->x = std::clamp(rect.x, 0.f, tw);
    s->y = std::clamp(rect.y, 0.f, th);
    // Limited by what remains right of the clipped x: x 90 and width 50 on a 100-pixel texture
    // give 10.
    s->width = std::clamp(rect.width, 0.f, tw - s->x);
    s->height = std::clamp(rect.height, 0.f, th - s->y);
    s->pivotX = pivot.x;
    s->pivotY = pivot.y;
    s->pixelsPerUnit = pixelsPerUnit > 0.f ? pixelsPerUnit : 100.f;
    s->texture = std::move(texture);
    return s;
}

}  // namespace ember
