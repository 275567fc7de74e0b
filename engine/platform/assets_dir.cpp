#include "engine/platform/assets_dir.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace ember {
namespace {

bool holdsMarker(const std::filesystem::path& dir, const std::string& marker) {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / marker, ec);
}

}  // namespace

AssetsLookup findAssetsDir(const std::string& executableDir, const std::string& shareName,
                           const std::string& marker) {
    namespace fs = std::filesystem;
    AssetsLookup out;
    if (const char* fromEnvironment = std::getenv("EMBER_ASSETS_DIR");
        fromEnvironment && *fromEnvironment) {
        out.fromEnvironment = true;
        out.tried.push_back(fromEnvironment);
        if (holdsMarker(fromEnvironment, marker)) out.dir = fromEnvironment;
        return out;
    }
    if (executableDir.empty()) return out;
    fs::path bin = fs::path(executableDir).lexically_normal();
    if (!bin.has_filename()) bin = bin.parent_path();  // "/opt/x/bin/" names bin too
    for (const fs::path& candidate : {bin.parent_path() / "share" / shareName, bin / "assets"}) {
        const fs::path shown = candidate.lexically_normal();
        out.tried.push_back(shown.string());
        if (holdsMarker(shown, marker)) {
            out.dir = shown.string();
            return out;
        }
    }
    return out;
}

std::string executableDir() {
#ifdef __linux__
    // What SDL would read too; asking the kernel directly keeps a headless
    // start from loading SDL at all.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && self.is_absolute()) return self.parent_path().string();
#endif
    // Needs no SDL_Init; the folder comes with a trailing separator.
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path dir(base);
    SDL_free(base);
    return dir.parent_path().string();
}

}  // namespace ember
