#pragma once
// What a publisher sets about cross-promotion, read from an assets/ JSON
// file (settings/crosspromo.json): where the catalogue is, the store
// addresses the views fall back to, and the download caps.
#include <cstddef>
#include <string>

namespace ember {

class World;

struct CrossPromoSettings {
    // An http(s) address, or a path under assets/ for the shipped sample.
    std::string catalogueUrl = "crosspromo/catalogue.xml";
    // A PEM file of certificate authorities trusted for the catalogue and
    // its pictures instead of the system's store (a relative path is under
    // assets/); empty: the system's store. Certificates are always checked.
    std::string catalogueCaFile;
    // Opened by the interstitial's download button before it has a game.
    std::string fallbackStoreUrl;
    // Opened by the main-menu download button when it shows no game.
    std::string developerPageUrl;
    // A game's store page is this prefix (ending in "id=") and its bundle id.
    std::string appDetailsUrlPrefix = "https://play.google.com/store/apps/details?id=";
    size_t catalogueMaxBytes = 1u << 20;
    size_t imageMaxBytes = 4u << 20;
    int imageMaxWidth = 2048;
    int imageMaxHeight = 2048;
};

// Read through the shared data-file reader: missing fields keep their
// defaults, wrong ones are named in the log; the caps stay at or under
// 2048x2048 pixels and 16 MiB.
CrossPromoSettings loadCrossPromoSettings(
    const World& world, const std::string& relativePath = "settings/crosspromo.json");

// The address the catalogue is fetched from: http(s) addresses as they are,
// anything without a scheme as a file under the assets folder.
std::string catalogueAddress(const World& world, const std::string& setting);

// The CA file to hand the HTTP client: empty, absolute, or under assets/.
std::string catalogueCaPath(const World& world, const std::string& setting);

}  // namespace ember
