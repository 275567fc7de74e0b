#pragma once
// Opening a promoted game's store page. The addresses come from a
// downloaded catalogue, so only https pages are opened; anything else is
// logged and dropped.
#include <string>

namespace ember {

class World;

bool openPromotedLink(World& world, const std::string& url);

}  // namespace ember
