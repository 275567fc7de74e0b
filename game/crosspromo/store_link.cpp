/*
 * Passes an address to the app only if its scheme compares equal to "https"; otherwise returns
 * false without calling openUrl.
 */
#include "game/crosspromo/store_link.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/url.h"

namespace ember {

bool openPromotedLink(World& world, const std::string& url) {
    if (urlScheme(url) != "https") {
        logWarning("more games: not opening '", url, "': only https store pages are opened");
        return false;
    }
    return world.app().openUrl(url);
}

}  // namespace ember
