/*
 * Builds per-level event names, zero-padding levels below ten to two digits.
 */
#include "game/services/level_event_name.h"

namespace ember {

std::string levelEventName(const std::string& name, int level) {
    return name + (level < 10 ? "_Level_0" : "_Level_") + std::to_string(level);
}

}  // namespace ember
