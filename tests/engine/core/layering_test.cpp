// Engine core sits under every other layer: it owns the input state and the
// backend interface, and includes no other engine layer, so the others can
// build on it without cycles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace ember::testing {
namespace {

TEST(Layering, EngineCoreIncludesNoOtherEngineLayer) {
    namespace fs = std::filesystem;
    const fs::path core = fs::path(EMBER_SOURCE_DIR) / "engine" / "core";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(core)) {
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (line.rfind("#include \"engine/", 0) != 0) continue;
            EXPECT_EQ(line.rfind("#include \"engine/core/", 0), 0u)
                << entry.path().filename().string() << ":" << number << ": " << line;
        }
        ++files;
    }
    EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace ember::testing
