#pragma once
// Pictures of the menu screens, drawn in code like the HUD's: the on and off
// faces of a toggle, a padlock, a star and a play triangle. White (or with
// their own colours where a tint would not do) so images can tint them.
#include <memory>

#include "engine/render/texture.h"

namespace ember::menu_art {

std::shared_ptr<const Sprite> toggleOn();
std::shared_ptr<const Sprite> toggleOff();
std::shared_ptr<const Sprite> padlock();
std::shared_ptr<const Sprite> star();
std::shared_ptr<const Sprite> playTriangle();
// A soft round glow, white in the middle and clear at the rim.
std::shared_ptr<const Sprite> glow();

}  // namespace ember::menu_art
