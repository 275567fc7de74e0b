#include "engine/ui/image_fill.h"

#include <array>
#include <cmath>

namespace ember {

void cropLinearFill(FillMethod method, FillOrigin origin, float amount, Vec4& rect, Vec4& uv) {
    const float f = clamp01(amount);
    if (method == FillMethod::horizontal) {
        const float cut = rect.z * (1.f - f);
        const float uCut = (uv.z - uv.x) * (1.f - f);
        if (origin == FillOrigin::start) {
            uv.z -= uCut;
        } else {
            rect.x += cut;
            uv.x += uCut;
        }
        rect.z -= cut;
    } else if (method == FillMethod::vertical) {
        // Vertical: screen y runs down, so filling from the bottom keeps the
        // lower part of the rectangle.
        const float cut = rect.w * (1.f - f);
        const float vCut = (uv.w - uv.y) * (1.f - f);
        if (origin == FillOrigin::start) {
            rect.y += cut;
            uv.y += vCut;
        } else {
            uv.w -= vCut;
        }
        rect.w -= cut;
    }
}

namespace {

constexpr float kTurn = 6.28318530718f;

// The point where a ray from the centre at this angle (clockwise from
// straight up) leaves the rectangle, in units of the half extents.
Vec2 boundaryPoint(float angle, Vec2 half, bool clockwise) {
    Vec2 d(std::sin(angle), -std::cos(angle));
    if (!clockwise) d.x = -d.x;
    const float tx = std::abs(d.x) > 1e-7f ? half.x / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-7f ? half.y / std::abs(d.y) : 1e30f;
    return d * std::min(tx, ty);
}

}  // namespace

void radialFillTriangles(const Vec4& rect, const Vec4& uv, float amount, bool clockwise,
                         std::vector<Vec2>& vertices, std::vector<Vec2>& texCoords) {
    vertices.clear();
    texCoords.clear();
    const float f = clamp01(amount);
    const Vec2 half(rect.z * 0.5f, rect.w * 0.5f);
    if (f <= 0.f || half.x <= 0.f || half.y <= 0.f) return;
    const Vec2 centre(rect.x + half.x, rect.y + half.y);
    const float end = f * kTurn;

    // The outline runs from twelve o'clock through every corner the sector
    // passes to its end: each consecutive pair and the centre is a triangle.
    const float corner = std::atan2(half.x, half.y);
    const std::array<float, 4> corners{corner, kTurn * 0.5f - corner, kTurn * 0.5f + corner,
                                       kTurn - corner};
    std::array<Vec2, 6> outline;
    size_t count = 0;
    outline[count++] = boundaryPoint(0.f, half, clockwise);
    for (float c : corners)
        if (c < end) outline[count++] = boundaryPoint(c, half, clockwise);
    outline[count++] = boundaryPoint(end, half, clockwise);

    auto toUv = [&](Vec2 offset) {
        const Vec2 t = (offset + half) / (2.f * half);
        return Vec2(uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y);
    };
    for (size_t i = 0; i + 1 < count; ++i) {
        for (Vec2 offset : {Vec2(0.f), outline[i], outline[i + 1]}) {
            vertices.push_back(centre + offset);
            texCoords.push_back(toUv(offset));
        }
    }
}

}  // namespace ember
