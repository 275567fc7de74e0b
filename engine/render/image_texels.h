#pragma once
// What the texels under a drawn image hold. On a software rasteriser a 2D
// pixel's cost is mostly its texture fetch, so an image whose every sample
// reads one value (a nine-slice panel's middle) is drawn in that flat colour,
// one that shows nothing is left out, and only pictures are fetched.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace ember {

struct ImageTexels {
    enum class Kind : uint8_t { transparent, uniform, varied };
    Kind kind = Kind::varied;
    uint8_t rgba[4] = {0, 0, 0, 0};  // the one value, when uniform
};

// Every texel a bilinear sample with clamped edges can read anywhere inside
// `uv` (u0, v0, u1, v1; v down, rows top to bottom). A render target (blank
// CPU pixels), an empty texture or a uv range leaving the texture is varied.
ImageTexels imageTexels(const Texture& texture, const Vec4& uv);

// True when the image's texels land one on one on the screen's pixels
// (same size, edges on whole pixels and whole texels): bilinear filtering
// then reads exactly the texel nearest filtering reads, for less work.
// `rect` is in GUI units, `pixelsPerUnit` scales them to pixels.
bool texelsOnPixels(const Texture& texture, const Vec4& rect, const Vec4& uv, Vec2 pixelsPerUnit);

}  // namespace ember
