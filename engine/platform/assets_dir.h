#pragma once
// Where the game's read-only data (levels, skins, settings) lives. The
// executable carries no path of its own: it looks beside itself, so an
// installed copy, a moved copy and a build-tree run all find their data.
#include <string>
#include <vector>

namespace ember {

struct AssetsLookup {
    std::string dir;                 // empty when no candidate holds the marker file
    std::vector<std::string> tried;  // every folder looked at, in order
    bool fromEnvironment = false;    // EMBER_ASSETS_DIR chose the only candidate
};

// EMBER_ASSETS_DIR wins when set (and is then the only place looked at).
// Otherwise, from the executable's folder: ../share/<shareName> (the
// installed layout, bin/ beside share/), then assets/ (the build tree links
// it to the sources). A folder counts only when `marker` (a path relative to
// it) is a regular file, so an unrelated "assets" folder is not taken.
AssetsLookup findAssetsDir(const std::string& executableDir, const std::string& shareName,
                           const std::string& marker);

// The folder the running executable is in (SDL knows how on every platform);
// empty when it cannot be told.
std::string executableDir();

}  // namespace ember
