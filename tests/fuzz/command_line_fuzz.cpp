// The command line over any arguments (0 bytes separate them): it never
// crashes, and an accepted line holds only values the game can run with.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz_support.h"

using namespace ember;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"emberpatrol"};
    std::string current;
    // At 40 arguments the rest of the input is ignored. The bytes "ab", 0, "c" become two
    // arguments after the program name, and two 0 bytes in a row give an empty one.
    for (size_t i = 0; i < size && args.size() < 40; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    if (!current.empty()) args.push_back(current);
    std::vector<char*> argv;
    // The pointers are taken once args has stopped growing, since a reallocation would leave them
    // dangling.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::string error;
    const auto options = parseOptions(int(args.size()), argv.data(), error);
    if (!options) {
        // A refused line must say why.
        EMBER_FUZZ_CHECK(!error.empty());
        return 0;
    }
    // A help request ends here, so the ranges below are not required of it.
    if (options->help) return 0;
    EMBER_FUZZ_CHECK(options->mission >= 0 && options->mission <= 3);
    EMBER_FUZZ_CHECK(options->level >= 0 && options->level <= 10);
    EMBER_FUZZ_CHECK(options->headlessFps >= 10 && options->headlessFps <= 240);
    // The comparison alone would let infinity through.
    EMBER_FUZZ_CHECK(std::isfinite(options->quitAfter) && options->quitAfter >= 0.0);
    EMBER_FUZZ_CHECK(options->width >= 1 && options->height >= 1);
    EMBER_FUZZ_CHECK(!options->scene.empty());
    return 0;
}
