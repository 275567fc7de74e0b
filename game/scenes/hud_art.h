#pragma once
// The HUD's pictures, drawn in code so the game ships without image files:
// round and rounded-rectangle button faces, arrow and icon glyphs.
#include <memory>

#include "engine/render/texture.h"

namespace ember::hud_art {

enum class Glyph {
    none,
    arrowUp,
    arrowDown,
    arrowLeft,
    arrowRight,
    plus,
    minus,
    drop,
    pause,
    ring,
    dot
};

// Painted `size` pixels square. A face painted at the size it is shown lands
// texel on pixel on a screen of the layout's own size, where the renderer
// reads it with nearest filtering, and its rim is anti-aliased for that size.
inline constexpr int kArtSize = 96;
std::shared_ptr<const Sprite> roundButton(Glyph glyph, int size = kArtSize);
std::shared_ptr<const Sprite> panel();  // rounded rectangle, white, for tinting
std::shared_ptr<const Sprite> glyph(Glyph glyph, int size = kArtSize);
// The size to paint a face shown `shown` units across: that size when it is
// square and within reason, kArtSize otherwise.
int artSizeFor(Vec2 shown);

}  // namespace ember::hud_art
