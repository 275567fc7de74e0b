#pragma once
// SDL key events to the engine's key names (see engine/core/input.h), and
// keys held from more than one device at once.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

class Input;

// Empty for keys the engine does not name.
std::string keyName(const SDL_Keysym& key);

enum class KeySource : uint8_t { keyboard, gamepad };

// A key stays held while any device holds it, so letting go of "f" on the
// keyboard does not stop the spray a gamepad button still holds. Input sees
// one key and gets its down and up edges only when the merged state changes.
class HeldKeys {
  public:
    void set(Input& input, KeySource source, std::string_view name, bool down);
    // Lets go of every key the source holds (focus lost, device gone).
    void letGo(Input& input, KeySource source);
    bool held(KeySource source, std::string_view name) const;

  private:
    struct Entry {
        std::string name;
        uint8_t sources = 0;  // one bit per KeySource
    };
    // Entries are kept once made: a steady frame allocates nothing.
    std::vector<Entry> entries_;
};

}  // namespace ember
