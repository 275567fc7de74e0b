/*
 * Converts between the stored unlock string and its two numbers; text that does not fit the format
 * exactly gives no value instead of a partial one.
 */
#include "game/core/unlock_string.h"

#include <charconv>

namespace ember {
namespace {

std::optional<int16_t> parseInt16(std::string_view piece) {
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    int16_t value = 0;
    const char* end = piece.data() + piece.size();
    auto [at, error] = std::from_chars(piece.data(), end, value);
    // The whole piece must be used up: "3x" stops early and "40000" overflows int16_t, so both are
    // refused.
    if (piece.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

}  // namespace

std::optional<UnlockProgress> parseUnlockString(std::string_view text) {
    const size_t split = text.find('_');
    if (split == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(split + 1);
    if (rest.find('_') != std::string_view::npos) return std::nullopt;
    auto mission = parseInt16(text.substr(0, split));
    auto level = parseInt16(rest);
    if (!mission || !level) return std::nullopt;
    return UnlockProgress{*mission, *level};
}

// Does not check ranges; only values from -32768 to 32767 read back through parseUnlockString.
std::string formatUnlockString(int mission, int level) {
    return std::to_string(mission) + "_" + std::to_string(level);
}

}  // namespace ember
