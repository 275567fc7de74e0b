#pragma once
// Sprites cut from textures: a rectangle in the texture's pixels, a pivot
// and a pixels-per-unit scale.
#include <memory>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace ember {

struct SpriteRect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
};

// Null without a texture. The rectangle is clipped to the texture; a
// pixels-per-unit of zero or less is taken as 100.
std::shared_ptr<Sprite> createSprite(std::shared_ptr<const Texture> texture, SpriteRect rect,
                                     Vec2 pivot, float pixelsPerUnit);

}  // namespace ember
