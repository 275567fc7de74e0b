#pragma once
// Where the game keeps the files it writes (prefs.json, log.txt).
#include <string>

namespace ember {

// The --data-dir option wins, then the EMBER_DATA_DIR environment variable
// (tests and tools), then SDL's per-user folder for "Ember Patrol". Empty
// when none can be had: the game then keeps its preferences in memory.
std::string resolveDataDir(const std::string& commandLineDir);

}  // namespace ember
