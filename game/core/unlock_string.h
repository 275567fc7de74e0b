#pragma once
// The unlock string "<mission>_<level>" kept under "unlockedMissions".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ember {

struct UnlockProgress {
    int16_t mission = 1;
    int16_t level = 1;
};

// Both pieces as 16-bit signed integers; nothing for any other text.
std::optional<UnlockProgress> parseUnlockString(std::string_view text);
std::string formatUnlockString(int mission, int level);

}  // namespace ember
