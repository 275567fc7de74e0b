#pragma once
// Shared by the libFuzzer targets: a private scratch folder, quiet logging,
// and a hard stop when an invariant breaks (libFuzzer reports the abort and
// keeps the input that caused it).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"

namespace ember::fuzz {

inline const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        const char* base = std::getenv("TMPDIR");
        auto p = std::filesystem::path(base && *base ? base : "/tmp") /
                 ("ember_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        Log::setQuiet(true);
        return p;
    }();
    return folder;
}

inline void writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

#define EMBER_FUZZ_CHECK(condition)                                                      \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", #condition, __FILE__, \
                         __LINE__);                                                      \
            std::abort();                                                                \
        }                                                                                \
    } while (0)

}  // namespace ember::fuzz
