// Which data folder wins: the command line, the environment, SDL's folder.
#include "engine/platform/data_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

namespace ember::testing {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    // A null value removes the variable, while "" sets it to empty. The old value is copied first
    // because the pointer from getenv may not survive the change.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDir, CommandLineWinsOverTheEnvironment) {
    ScopedEnv env("EMBER_DATA_DIR", "/tmp/from-env");
    EXPECT_EQ(resolveDataDir("/tmp/from-option"), "/tmp/from-option");
    // An empty option counts as not given, so the environment takes over.
    EXPECT_EQ(resolveDataDir(""), "/tmp/from-env");
}

TEST(DataDir, WithoutEitherItIsTheUsersFolderForTheProduct) {
    const auto home = std::filesystem::path(::testing::TempDir()) / "ember_xdg";
    // Starting without the folder proves that resolveDataDir creates it, which the is_directory
    // check below depends on.
    std::filesystem::remove_all(home);
    ScopedEnv env("EMBER_DATA_DIR", "");
    // Moves SDL's per-user folder into the temp directory, so the test leaves the real one alone.
    // The expected path ends in a slash, as SDL's does.
    ScopedEnv xdg("XDG_DATA_HOME", home.c_str());
    const std::string folder = resolveDataDir("");
    EXPECT_EQ(folder, (home / "Ember Patrol/").string());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace ember::testing
