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

std::shared_ptr<const Sprite> roundButton(Glyph glyph);
std::shared_ptr<const Sprite> panel();  // rounded rectangle, white, for tinting
std::shared_ptr<const Sprite> glyph(Glyph glyph);

}  // namespace ember::hud_art
