// The preferences store: values by key, a broken file set aside, and writes
// that survive the process being killed at any moment.
#include "engine/core/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/core/log.h"

namespace ember::testing {
namespace {

namespace fs = std::filesystem;

struct PrefsTest : ::testing::Test {
    fs::path folder;
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) /
                 ("ember_prefs_" + std::to_string(::getpid()) + "_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path file() const { return folder / "prefs.json"; }
    void writeFile(const std::string& text) const { std::ofstream(file()) << text; }
};

TEST_F(PrefsTest, IntsAndStringsByKeyWithDefaultsAndPersistence) {
    {
        Prefs prefs(folder.string());
        EXPECT_FALSE(prefs.hasKey("sound"));
        EXPECT_EQ(prefs.getInt("sound"), 0);
        EXPECT_EQ(prefs.getInt("sound", 1), 1);
        EXPECT_EQ(prefs.getString("VehicleControl", "buttons"), "buttons");
        prefs.setInt("sound", 1);
        prefs.setString("VehicleControl", "tilt");
        prefs.setString("unlockedMissions", "1_3");
        prefs.setInt("sound", -5);
        EXPECT_TRUE(prefs.hasKey("sound"));
        // A key read as the other type gives the default.
        EXPECT_EQ(prefs.getString("sound", "x"), "x");
        EXPECT_EQ(prefs.getInt("VehicleControl", 9), 9);
    }
    LogCapture log;
    Prefs again(folder.string());
    EXPECT_EQ(again.getInt("sound"), -5);
    EXPECT_EQ(again.getString("VehicleControl"), "tilt");
    EXPECT_EQ(again.getString("unlockedMissions"), "1_3");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsTest, WithoutAFolderTheStoreLivesInMemory) {
    Prefs prefs;
    prefs.setInt("a", 3);
    EXPECT_EQ(prefs.getInt("a"), 3);
    EXPECT_TRUE(prefs.filePath().empty());
}

struct CorruptCase {
    const char* name;
    std::string text;
};

class CorruptPrefs : public PrefsTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptPrefs, WithoutACopyIsMovedAsideWithAWarningAndTheStoreStartsEmpty) {
    writeFile(GetParam().text);
    LogCapture log;
    Prefs prefs(folder.string());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::warning);
    EXPECT_TRUE(log.contains("moved to"));
    EXPECT_TRUE(log.contains("starting empty"));
    EXPECT_FALSE(prefs.hasKey("sound"));
    EXPECT_TRUE(fs::exists(folder / "prefs.json.corrupt"));
    EXPECT_FALSE(fs::exists(file()));
    prefs.setInt("sound", 1);
    Prefs again(folder.string());
    EXPECT_EQ(again.getInt("sound"), 1);
}

INSTANTIATE_TEST_SUITE_P(Core, CorruptPrefs,
                         ::testing::Values(CorruptCase{"Truncated", "{\"sound\": 1, \"mus"},
                                           CorruptCase{"Empty", ""},
                                           CorruptCase{"NotAnObject", "[1, 2, 3]"},
                                           CorruptCase{"Binary", std::string("\0\xff\x13", 3)},
                                           CorruptCase{"BadUtf8", "{\"a\": \"\xc3\x28\"}"},
                                           CorruptCase{"JunkAfter", "{\"a\": 1} x"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each way the store can be damaged after a good write: the last good copy
// brings every value back, and the damaged file is still kept aside.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
};

class DamagedPrefs : public PrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedPrefs, LoadsTheLastGoodCopyWithAWarning) {
    {
        Prefs prefs(folder.string());
        prefs.setString("unlockedMissions", "1_4");
        prefs.setInt("sound", 1);
    }
    EXPECT_TRUE(fs::exists(folder / "prefs.json.bak"));
    GetParam().apply(file());
    LogCapture log;
    Prefs prefs(folder.string());
    EXPECT_EQ(prefs.getString("unlockedMissions"), "1_4");
    EXPECT_EQ(prefs.getInt("sound"), 1);
    EXPECT_TRUE(log.contains("last good copy"));
    for (const LogLine& line : log.lines()) EXPECT_EQ(line.level, LogLevel::warning) << line.text;
    if (std::string(GetParam().name) != "Missing") {
        EXPECT_TRUE(fs::exists(folder / "prefs.json.corrupt") ||
                    fs::is_symlink(folder / "prefs.json.corrupt"));
    }
    // The store on disk is whole again, even before the next write.
    LogCapture quiet;
    Prefs again(folder.string());
    EXPECT_EQ(again.getString("unlockedMissions"), "1_4");
    EXPECT_TRUE(quiet.lines().empty());
}

void overwrite(const fs::path& p, const std::string& text) {
    fs::remove(p);
    std::ofstream(p, std::ios::binary) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Core, DamagedPrefs,
    ::testing::Values(
        Damage{"InvalidUtf8Byte",
               [](const fs::path& p) { overwrite(p, "{\"unlockedMissions\": \"1_\xff\"}"); }},
        Damage{"JunkAfterTheJson",
               [](const fs::path& p) { overwrite(p, "{\"unlockedMissions\": \"1_1\"}}junk"); }},
        Damage{"Truncated", [](const fs::path& p) { fs::resize_file(p, 7); }},
        Damage{"Fifo",
               [](const fs::path& p) {
                   fs::remove(p);
                   ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
               }},
        Damage{"Device",
               [](const fs::path& p) {
                   fs::remove(p);
                   fs::create_symlink("/dev/zero", p);
               }},
        Damage{"Missing", [](const fs::path& p) { fs::remove(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, ADamagedStoreAndCopyStartEmpty) {
    {
        Prefs prefs(folder.string());
        prefs.setInt("sound", 1);
    }
    overwrite(file(), "{");
    overwrite(folder / "prefs.json.bak", "\xff");
    LogCapture log;
    Prefs prefs(folder.string());
    EXPECT_FALSE(prefs.hasKey("sound"));
    EXPECT_TRUE(log.contains("starting empty"));
}

// A full disk: every failed save is an error in the log, not only the first.
TEST_F(PrefsTest, EveryFailedSaveIsLoggedAsAnError) {
    Prefs prefs(folder.string());
    prefs.setInt("sound", 0);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    tiny.rlim_cur = 4;  // bytes a file may grow to: writes fail as on a full disk
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        prefs.setString("unlockedMissions", std::string("1_").append(std::to_string(i + 2)));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    int errors = 0;
    for (const LogLine& line : log.lines())
        if (line.level == LogLevel::error && line.text.find("not saved") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 3);
    // What reached the disk is still the last store that was whole.
    EXPECT_EQ(Prefs(folder.string()).getInt("sound"), 0);
    EXPECT_FALSE(Prefs(folder.string()).hasKey("unlockedMissions"));
}

TEST_F(PrefsTest, AFolderInPlaceOfTheFileIsSetAsideToo) {
    fs::create_directories(file());
    LogCapture log;
    Prefs prefs(folder.string());
    EXPECT_TRUE(log.contains("not a regular file"));
    prefs.setString("k", "v");
    EXPECT_EQ(Prefs(folder.string()).getString("k"), "v");
}

TEST_F(PrefsTest, ValuesOfOtherTypesAreIgnoredOneByOne) {
    writeFile(R"({"sound": 1, "big": 99999999999, "f": 1.5, "list": [1], "name": "x"})");
    LogCapture log;
    Prefs prefs(folder.string());
    EXPECT_EQ(prefs.getInt("sound"), 1);
    EXPECT_EQ(prefs.getString("name"), "x");
    EXPECT_FALSE(prefs.hasKey("big"));
    EXPECT_FALSE(prefs.hasKey("f"));
    EXPECT_EQ(log.count("ignored"), 3);
    EXPECT_TRUE(fs::exists(file()));
}

TEST_F(PrefsTest, TextThatIsNotUtf8IsStoredWithoutFailingTheWrite) {
    Prefs prefs(folder.string());
    prefs.setString("name", "bad \xff text");
    prefs.setInt("after", 2);
    LogCapture log;
    Prefs again(folder.string());
    EXPECT_EQ(again.getInt("after"), 2);
    EXPECT_TRUE(again.hasKey("name"));
    EXPECT_TRUE(log.lines().empty());
}

// The child announces each number on the pipe before it writes it, so the
// parent knows the highest value that can have been written.
// Not "v" + std::to_string(i): g++ 12 gives a false -Wrestrict warning on it.
std::string textFor(int i) {
    return std::string("v").append(std::to_string(i));
}

[[noreturn]] void writeForever(const std::string& folder, int announce) {
    Log::setQuiet(true);
    Prefs prefs(folder);
    // A kill between the two writes of the last run left the text one
    // behind; catch it up first, so every stored pair is (n, n) or (n, n-1).
    prefs.setString("text", textFor(prefs.getInt("counter")));
    for (int i = prefs.getInt("counter") + 1;; ++i) {
        if (::write(announce, &i, sizeof i) != sizeof i) ::_exit(3);
        prefs.setInt("counter", i);
        prefs.setString("text", textFor(i));
    }
}

TEST_F(PrefsTest, KilledAtRandomMomentsTheStoreAlwaysLoadsAndHoldsOnlyWrittenValues) {
    std::mt19937 random(12345);
    int previous = 0;
    for (int round = 0; round < 40; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            writeForever(folder.string(), pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        // Kill once the child is about to write a random number of values
        // ahead, so the kill lands somewhere inside a write.
        const int target = previous + 1 + int(random() % 8);
        int announced = previous;
        while (announced<target&& ::read(pipeEnds[0], &announced, sizeof announced)> 0) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        int value;
        while (::read(pipeEnds[0], &value, sizeof value) == sizeof value) announced = value;
        ::close(pipeEnds[0]);

        LogCapture log;
        Prefs prefs(folder.string());
        EXPECT_TRUE(log.lines().empty()) << "round " << round << ": " << log.lines()[0].text;
        const int counter = prefs.getInt("counter");
        // Every value announced before the last was fully written.
        EXPECT_LE(counter, announced) << "round " << round;
        EXPECT_GE(counter, announced - 1) << "round " << round;
        const std::string text = prefs.getString("text");
        EXPECT_TRUE(text == textFor(counter) || text == textFor(counter - 1))
            << "round " << round << ": counter " << counter << ", text " << text;
        previous = counter;
    }
    EXPECT_GE(previous, 40);
}

}  // namespace
}  // namespace ember::testing
