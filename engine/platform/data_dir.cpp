/*
 * Returns the first non-empty candidate as it stands, without checking that the folder exists;
 * only the last one asks SDL for a path.
 */
#include "engine/platform/data_dir.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace ember {

std::string resolveDataDir(const std::string& commandLineDir) {
    if (!commandLineDir.empty()) return commandLineDir;
    if (const char* fromEnvironment = std::getenv("EMBER_DATA_DIR");
        fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    // Needs no SDL_Init; it creates the folder.
    char* prefPath = SDL_GetPrefPath("", "Ember Patrol");
    if (!prefPath) {
        logWarning("no data folder (", SDL_GetError(), "); preferences stay in memory");
        return {};
    }
    std::string folder(prefPath);
    // SDL allocated the path, so SDL_free takes it back once the string holds a copy.
    SDL_free(prefPath);
    return folder;
}

}  // namespace ember
