// The preferences store over any bytes in prefs.json and prefs.json.bak:
// loading never crashes, and whatever was loaded, the next write is whole
// and reads back.
#include <cstdint>
#include <filesystem>

#include "engine/core/prefs.h"
#include "fuzz_support.h"

using namespace ember;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const fs::path folder = fuzz::scratch() / "prefs";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // A 0 byte splits the input into the store and its last good copy.
    size_t split = 0;
    while (split < size && data[split] != 0) ++split;
    fuzz::writeFile(folder / "prefs.json", data, split);
    if (split < size)
        fuzz::writeFile(folder / "prefs.json.bak", data + split + 1, size - split - 1);

    Prefs prefs(folder.string());
    const std::string unlocked = prefs.getString("unlockedMissions", "1_1");
    const int sound = prefs.getInt("sound");
    prefs.setInt("fuzzMark", 7);
    Prefs again(folder.string());
    EMBER_FUZZ_CHECK(again.getInt("fuzzMark") == 7);
    EMBER_FUZZ_CHECK(again.getString("unlockedMissions", "1_1") == unlocked);
    EMBER_FUZZ_CHECK(again.getInt("sound") == sound);
    return 0;
}
