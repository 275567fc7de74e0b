#pragma once
// The geometry of a partly filled image: a cropped rectangle for the linear
// fills, an exact triangle fan for the radial one.
#include <vector>

#include "engine/core/math.h"

namespace ember {

enum class FillMethod { horizontal, radial360, vertical };

// Where a fill starts. Horizontal: left or right; vertical: bottom or top.
enum class FillOrigin { start, end };

// Crops rect (screen x, y, w, h) and uv (u0, v0, u1, v1, v down) to the
// filled part; amount in [0, 1].
void cropLinearFill(FillMethod method, FillOrigin origin, float amount, Vec4& rect, Vec4& uv);

// The filled sector of rect, starting at twelve o'clock, as a triangle list
// (three points each) with matching texture coordinates. Appends to the
// vectors after clearing them.
void radialFillTriangles(const Vec4& rect, const Vec4& uv, float amount, bool clockwise,
                         std::vector<Vec2>& vertices, std::vector<Vec2>& texCoords);

}  // namespace ember
