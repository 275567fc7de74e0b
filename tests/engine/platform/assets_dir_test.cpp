// Which assets folder the game takes: EMBER_ASSETS_DIR, the installed
// share/ folder beside bin/, or the build tree's assets/ beside the executable.
#include "engine/platform/assets_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace ember::testing {
namespace {

namespace fs = std::filesystem;

// Each test starts with an empty root and without EMBER_ASSETS_DIR, so a value in the developer's
// shell can't decide the result.
class AssetsDirTest : public ::testing::Test {
  protected:
    // One folder per test: ctest runs them side by side.
    fs::path root = fs::path(::testing::TempDir()) /
                    (std::string("ember_assets_dir_") + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        // A run that crashed may have left a folder under the same process id and test name.
        fs::remove_all(root);
        // Copied into a string before the variable is removed, since the pointer from getenv may
        // not outlive a change to the environment.
        if (const char* old = ::getenv("EMBER_ASSETS_DIR")) saved = old;
        ::unsetenv("EMBER_ASSETS_DIR");
    }
    void TearDown() override {
        // The optional keeps "was not set" apart from "was set to an empty value", so each is put
        // back as it was.
        if (saved)
            ::setenv("EMBER_ASSETS_DIR", saved->c_str(), 1);
        else
            ::unsetenv("EMBER_ASSETS_DIR");
        fs::remove_all(root);
    }
    // A folder with the marker file in it (or only the folder).
    fs::path make(const std::string& relative, bool withMarker = true) {
        const fs::path dir = root / relative;
        // The world folder is made even without the marker, so a lookup that fails then does so
        // for the missing file alone.
        fs::create_directories(dir / "world");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a lookup runs.
        if (withMarker) std::ofstream(dir / "world" / "world.json") << "{}";
        return dir;
    }
    AssetsLookup find(const std::string& exeDir) {
        return findAssetsDir((root / exeDir).string(), "emberpatrol", "world/world.json");
    }

  private:
    std::optional<std::string> saved;
};

TEST_F(AssetsDirTest, EachLayoutFindsItsFolder) {
    struct Case {
        const char* name;
        std::vector<const char*> folders;  // made with the marker
        const char* exeDir;
        const char* expected;  // relative to root; "" for none
    };
    // All cases share one root, so each keeps to its own top folder (usr, build, p, q, lonely). A
    // shared one would let a later case find what an earlier case made.
    const Case cases[] = {
        {"installed prefix",
         {"usr/bin", "usr/share/emberpatrol"},
         "usr/bin",
         "usr/share/emberpatrol"},
        {"build tree", {"build/release/assets"}, "build/release", "build/release/assets"},
        {"installed wins over a stray assets/",
         {"p/bin/assets", "p/share/emberpatrol"},
         "p/bin",
         "p/share/emberpatrol"},
        {"trailing separator", {"q/bin", "q/share/emberpatrol"}, "q/bin/", "q/share/emberpatrol"},
        {"nothing there", {"lonely/bin"}, "lonely/bin", ""},
    };
    // In "nothing there" the marker does exist, but under lonely/bin itself. That is neither
    // share/emberpatrol nor assets/, so the lookup must still come back empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* f : c.folders) make(f);
        fs::create_directories(root / c.exeDir);
        const AssetsLookup found = find(c.exeDir);
        EXPECT_FALSE(found.fromEnvironment);
        // The expected path is normalised because the result must hold no ".." from stepping out
        // of bin/, nor a trace of the trailing separator in "q/bin/".
        if (*c.expected)
            EXPECT_EQ(found.dir, (root / c.expected).lexically_normal().string());
        else
            EXPECT_EQ(found.dir, "");
    }
}

TEST_F(AssetsDirTest, AFolderWithoutTheMarkerIsNotTakenAndEveryPlaceTriedIsNamed) {
    make("x/share/emberpatrol", false);
    make("x/bin/assets", false);
    const AssetsLookup found = find("x/bin");
    EXPECT_EQ(found.dir, "");
    // ASSERT, because indexing tried below needs both entries. Their order is the search order:
    // the installed folder first, then assets/.
    ASSERT_EQ(found.tried.size(), 2u);
    EXPECT_EQ(found.tried[0], (root / "x/share/emberpatrol").string());
    EXPECT_EQ(found.tried[1], (root / "x/bin/assets").string());
}

TEST_F(AssetsDirTest, TheEnvironmentOverridesAndIsTheOnlyPlaceLookedAt) {
    // A usable installed folder is present throughout, so both lookups below would succeed without
    // the variable. The second must fail all the same, as a wrong override does not fall back.
    make("usr/share/emberpatrol");
    const fs::path mine = make("mine");
    ::setenv("EMBER_ASSETS_DIR", mine.c_str(), 1);
    EXPECT_EQ(find("usr/bin").dir, mine.string());

    ::setenv("EMBER_ASSETS_DIR", (root / "missing").c_str(), 1);
    const AssetsLookup found = find("usr/bin");
    // True even though nothing was found: the flag tells where the path came from, not whether it
    // worked.
    EXPECT_TRUE(found.fromEnvironment);
    EXPECT_EQ(found.dir, "");
    EXPECT_EQ(found.tried, std::vector<std::string>{(root / "missing").string()});
}

TEST(ExecutableDir, IsTheFolderOfTheRunningTest) {
    const std::string dir = executableDir();
    ASSERT_FALSE(dir.empty());
    // Relies on the test binary being called engine_tests; renaming the build target means
    // changing this too.
    EXPECT_TRUE(fs::exists(fs::path(dir) / "engine_tests"));
}

}  // namespace
}  // namespace ember::testing
