/*
 * Decides from a texture's size and CPU pixels how cheaply an image can be drawn. imageTexels has
 * reach widen the uv range to a block of texels, then compares each with the block's first and
 * stops at the first difference. texelsOnPixels reads no pixels: it compares sizes and edges, with
 * a tolerance of 1e-3.
 */
#include "engine/render/image_texels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ember {

namespace {

// Texels, inclusive, a sample between texel coordinates a and b reads.
void reach(float a, float b, int size, int& first, int& last) {
    // Texel centres lie at half coordinates, so a sample at 2.0 blends texels 1 and 2. With a = 2,
    // b = 4 and size 8 the result is 1 to 4; the 1e-3 keeps rounding from losing a texel.
    first = std::clamp(int(std::floor(std::min(a, b) - 0.5f - 1e-3f)), 0, size - 1);
    last = std::clamp(int(std::floor(std::max(a, b) - 0.5f + 1e-3f)) + 1, 0, size - 1);
}

bool whole(float v) {
    return std::fabs(v - std::round(v)) < 1e-3f;
}

}  // namespace

ImageTexels imageTexels(const Texture& texture, const Vec4& uv) {
    ImageTexels out;
    const int w = texture.width(), h = texture.height();
    const auto& px = texture.pixels();
    const bool inside = uv.x >= 0.f && uv.y >= 0.f && uv.z <= 1.f && uv.w <= 1.f;
    if (texture.renderTarget || w <= 0 || h <= 0 || !inside ||
        px.size() < size_t(w) * size_t(h) * 4)
        return out;
    int x0, x1, y0, y1;
    reach(uv.x * float(w), uv.z * float(w), w, x0, x1);
    reach(uv.y * float(h), uv.w * float(h), h, y0, y1);
    const uint8_t* first = &px[(size_t(y0) * size_t(w) + size_t(x0)) * 4];
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (std::memcmp(&px[(size_t(y) * size_t(w) + size_t(x)) * 4], first, 4) != 0)
                return out;
    // All four bytes had to match, so clear texels with differing colours have already returned as
    // varied.
    out.kind = first[3] == 0 ? ImageTexels::Kind::transparent : ImageTexels::Kind::uniform;
    std::memcpy(out.rgba, first, 4);
    return out;
}

bool texelsOnPixels(const Texture& texture, const Vec4& rect, const Vec4& uv, Vec2 pixelsPerUnit) {
    const float x = rect.x * pixelsPerUnit.x, y = rect.y * pixelsPerUnit.y;
    const float w = rect.z * pixelsPerUnit.x, h = rect.w * pixelsPerUnit.y;
    const float u = uv.x * float(texture.width()), v = uv.y * float(texture.height());
    const float tw = (uv.z - uv.x) * float(texture.width());
    const float th = (uv.w - uv.y) * float(texture.height());
    return w > 0.f && h > 0.f && std::fabs(w - tw) < 1e-3f && std::fabs(h - th) < 1e-3f &&
           whole(x) && whole(y) && whole(u) && whole(v);
}

}  // namespace ember
