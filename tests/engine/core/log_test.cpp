// Log lines reach captures (nested ones too) and the log file.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/world.h"

namespace ember::testing {
namespace {

// Writes log lines and checks where they arrive: in LogCapture objects, on standard error and in
// the log file. The file, quiet mode, console level and rotation limit belong to Log as a whole,
// not to a test, so tests that change them set them again before they end. The file is read back
// only after logging to it has stopped, and one that cannot be opened reads as empty text, which
// fails the checks that look for a line.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Log, CapturesRecordLevelAndTextWhileTheyLive) {
    LogCapture outer;
    logInfo("rotor ", 3, " spinning");
    {
        LogCapture inner;
        logWarning("fuel low");
        logError("engine fire");
        // The inner capture sees just the two lines logged during its life. The outer one goes on
        // recording beside it and ends with four: one before, these two and one after.
        EXPECT_EQ(inner.lines().size(), 2u);
        EXPECT_EQ(inner.count("fuel"), 1);
    }
    logInfo("after");
    ASSERT_EQ(outer.lines().size(), 4u);
    EXPECT_EQ(outer.lines()[0].text, "rotor 3 spinning");
    EXPECT_EQ(outer.lines()[0].level, LogLevel::info);
    EXPECT_EQ(outer.lines()[1].level, LogLevel::warning);
    EXPECT_EQ(outer.lines()[2].level, LogLevel::error);
    EXPECT_TRUE(outer.contains("engine"));
    EXPECT_FALSE(outer.contains("water"));
    outer.clear();
    EXPECT_TRUE(outer.lines().empty());
}

TEST(Log, AWorldWithADataFolderWritesLogTxtThereUntilItIsDestroyed) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "ember_log_test";
    std::filesystem::remove_all(folder);
    {
        // The folder was removed above, so the world has to create it as well as open the log
        // there.
        World world(WorldConfig{folder.string(), {}, nullptr});
        logWarning("written to the file");
    }
    logInfo("after the world");
    const std::string text = readFile(folder / "log.txt");
    EXPECT_NE(text.find("[warning] written to the file"), std::string::npos);
    EXPECT_EQ(text.find("after the world"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(Log, BelowTheConsoleLevelLinesReachOnlyTheFileAndCaptures) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "ember_console_level.txt";
    std::filesystem::remove(path);
    Log::setFile(path.string());
    Log::setQuiet(false);
    Log::setConsoleLevel(LogLevel::warning);
    LogCapture capture;
    ::testing::internal::CaptureStderr();
    logInfo("water hit 7");
    logWarning("rotor slow");
    logError("engine fire");
    // Ends the capture of standard error, so it comes before the settings are put back and the
    // checks can print.
    const std::string console = ::testing::internal::GetCapturedStderr();
    Log::setConsoleLevel(LogLevel::info);
    Log::setQuiet(true);
    Log::setFile("");

    // The whole console text is compared, so a stray info line would fail the test as surely as a
    // missing warning.
    EXPECT_EQ(console, "[warning] rotor slow\n[error] engine fire\n");
    EXPECT_EQ(capture.lines().size(), 3u);
    EXPECT_NE(readFile(path).find("[info] water hit 7"), std::string::npos);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace ember::testing

namespace ember::testing {
namespace {

// However long a run, the log takes at most twice its limit on disk.
TEST(Log, TheFileIsRotatedAtItsLimitKeepingOneOlderFile) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "ember_log_rotation";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto path = folder / "log.txt";
    // A file left by an earlier run counts towards the limit.
    std::ofstream(path) << std::string(900, 'x') << '\n';
    // The leftover file already holds 901 bytes, so the first rotation comes within the first few
    // lines. The 200 lines hold over 4000 characters, so the limit is passed several times and the
    // older file gets replaced.
    Log::setRotation(1000);
    Log::setQuiet(true);
    Log::setFile(path.string());
    for (int i = 0; i < 200; ++i) logInfo("line ", i, " of a long run");
    Log::setFile({});
    Log::setQuiet(false);
    Log::setRotation(0);
    ASSERT_TRUE(std::filesystem::exists(folder / "log.txt.1"));
    EXPECT_FALSE(std::filesystem::exists(folder / "log.txt.2"));
    // The current file must keep within the limit itself, while the older one is allowed 100 bytes
    // more.
    EXPECT_LE(std::filesystem::file_size(path), 1000u);
    EXPECT_LE(std::filesystem::file_size(folder / "log.txt.1"), 1100u);
    EXPECT_NE(readFile(path).find("line 199 of a long run"), std::string::npos);
    // The logged lines contain no x, so finding one would mean the leftover text was still in the
    // current file.
    EXPECT_EQ(readFile(path).find('x'), std::string::npos);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ember::testing
