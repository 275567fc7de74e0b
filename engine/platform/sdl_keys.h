#pragma once
// SDL key events to the engine's key names (see engine/input/input.h).
#include <SDL.h>

#include <string>

namespace ember {

// Empty for keys the engine does not name.
std::string keyName(const SDL_Keysym& key);

}  // namespace ember
