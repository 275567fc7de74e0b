/*
 * Exercises the progress model, which keeps unlocked mission and level counters in memory and
 * stores them as "mission_level" text under one key. The counters are loaded from the store in a
 * step after creation, and UnlockNextStage compares the selected stage with them, not with the
 * store. The two can differ: after the last level of mission 2 memory holds 3_1 while the store
 * stays at 2_10, and several tests depend on that gap.
 */
#include "game/core/game_controller.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"

namespace ember {
namespace {

struct Progress : ::testing::Test {
    World world;
    TestDriver driver{world};

    // The progress model after its loading step, on a store holding `unlock`.
    GameController& started(std::optional<std::string> unlock) {
        // The store is filled before the instance is requested, and the frame then runs the
        // loading step. Written after that step, the text would not reach the counters.
        if (unlock) world.prefs().setString("unlockedMissions", *unlock);
        GameController& game = GameController::Instance(world);
        driver.runFrames(1);
        return game;
    }
    // The fallback tells a missing key from one that holds empty text.
    std::string stored() { return world.prefs().getString("unlockedMissions", "<none>"); }
};

TEST_F(Progress, FirstAccessCreatesTheHiddenHostThatSurvivesSceneLoads) {
    world.scenes().add("A", [](World& w) { w.create("a"); });
    GameController& game = GameController::Instance(world);
    SceneObject* host = world.findByName("-SingletonManager");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->get<GameController>(), &game);
    world.loadScene("A");
    driver.runFrames(2);
    // Comparing addresses shows the same instance outlived the scene change, not an equal one made
    // afresh.
    EXPECT_EQ(&GameController::Instance(world), &game);
    EXPECT_EQ(world.findByName("-SingletonManager"), host);
}

// The registered instance stays present after its host is destroyed: the
// next request re-homes it on a fresh host with its state, not a dead object.
TEST_F(Progress, DestroyedHostKeepsTheInstanceAliveWithItsState) {
    GameController& first = started("2_10");
    first.SelectedMission = 2;
    first.SelectedLevel = 10;
    EXPECT_EQ(first.UnlockNextStage(), 2);  // in memory 3_1, store stays 2_10

    world.destroy(*world.findByName("-SingletonManager"));
    driver.runFrames(1);
    EXPECT_EQ(world.findByName("-SingletonManager"), nullptr);

    GameController& again = GameController::Instance(world);
    // A frame on the new host gives a second loading step the chance to run; the counters below
    // show it did not overwrite 3_1 with the stored 2_10.
    driver.runFrames(1);
    EXPECT_NE(world.findByName("-SingletonManager"), nullptr);
    EXPECT_EQ(again.object().name(), "-SingletonManager");
    EXPECT_EQ(again.SelectedMission, 2);
    EXPECT_EQ(again.unlockedMissions(), 3);  // not reloaded from the store
    EXPECT_EQ(again.unlockedLevels(), 1);
    // The selection is still 2_10, which no longer matches the counters at 3_1.
    EXPECT_EQ(again.UnlockNextStage(), 0);
    EXPECT_EQ(&GameController::Instance(world), &again);
}

TEST_F(Progress, FreshInstallStoresOneOne) {
    GameController& game = started(std::nullopt);
    EXPECT_EQ(stored(), "1_1");
    EXPECT_EQ(game.unlockedMissions(), 1);
    EXPECT_EQ(game.getUnlockedMissions(), 1);
    EXPECT_EQ(game.getUnlockedLevels(), 1);
}

// The result is 0 when nothing is unlocked, 1 for the next level and 2 for the next mission.
struct StageCase {
    std::string store;
    int mission, level;
    int result;
    std::string storeAfter;
    int missionsAfter, levelsAfter;
};

class UnlockNextStage : public Progress, public ::testing::WithParamInterface<StageCase> {};

// Both selected numbers must equal the counters. From 1_3, choosing 1_3 gives 1_4 while 1_2 and
// 2_3 change nothing; from 1_10 the mission advances and the level restarts, giving 2_1. At 1_12
// the pair matches, but a level above ten leads nowhere.
TEST_P(UnlockNextStage, AdvancesOnlyFromTheNewestLevel) {
    const StageCase& c = GetParam();
    GameController& game = started(c.store);
    game.SelectedMission = c.mission;
    game.SelectedLevel = c.level;
    EXPECT_EQ(game.UnlockNextStage(), c.result);
    EXPECT_EQ(stored(), c.storeAfter);
    EXPECT_EQ(game.unlockedMissions(), c.missionsAfter);
    EXPECT_EQ(game.unlockedLevels(), c.levelsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnlockNextStage,
    ::testing::Values(StageCase{"1_3", 1, 3, 1, "1_4", 1, 4},     // newest level
                      StageCase{"1_3", 1, 2, 0, "1_3", 1, 3},     // a replay
                      StageCase{"1_3", 2, 3, 0, "1_3", 1, 3},     // other mission
                      StageCase{"1_9", 1, 9, 1, "1_10", 1, 10},   // into level 10
                      StageCase{"1_10", 1, 10, 2, "2_1", 2, 1},   // next mission
                      StageCase{"2_10", 2, 10, 2, "2_10", 3, 1},  // mission 3 stays in memory
                      StageCase{"3_20", 1, 5, 0, "3_20", 3, 20},  // everything unlocked
                      StageCase{"3_20", 3, 10, 0, "3_20", 3, 20},
                      StageCase{"1_12", 1, 12, 0, "1_12", 1, 12}));  // above ten

TEST_F(Progress, SecondCompletionOfTheLastStoredLevelReturnsZero) {
    GameController& game = started("2_10");
    game.SelectedMission = 2;
    game.SelectedLevel = 10;
    EXPECT_EQ(game.UnlockNextStage(), 2);
    // The first call moved the counters to 3_1, so the same selection is now a replay even though
    // the store still reads 2_10.
    EXPECT_EQ(game.UnlockNextStage(), 0);
    EXPECT_EQ(stored(), "2_10");
}

// The mission selection reads the mission only: the level counter keeps its
// advanced value, so the same tenth level does not unlock twice.
TEST_F(Progress, EachReadRefreshesOnlyItsOwnCounter) {
    GameController& game = started("2_10");
    game.SelectedMission = 2;
    game.SelectedLevel = 10;
    EXPECT_EQ(game.UnlockNextStage(), 2);  // in memory 3_1
    // This reads the store again and sets the mission counter back to 2, leaving the level at 1.
    // The pair is now 2_1, so the selected 2_10 does not match.
    EXPECT_EQ(game.getUnlockedMissions(), 2);
    EXPECT_EQ(game.unlockedLevels(), 1);
    EXPECT_EQ(game.UnlockNextStage(), 0);
    // Reading the level brings its counter back to 10 as well, so memory agrees with the store
    // again.
    EXPECT_EQ(game.getUnlockedLevels(), 10);
    EXPECT_EQ(game.unlockedMissions(), 2);
}

TEST_F(Progress, ComparesTheCountersAsLastLoadedNotAFreshRead) {
    GameController& game = started("1_3");
    // Changed behind the model's back: the counters stay at 1_3, so level 3 still counts as the
    // newest and the write replaces 1_5 with 1_4.
    world.prefs().setString("unlockedMissions", "1_5");
    game.SelectedLevel = 3;
    EXPECT_EQ(game.UnlockNextStage(), 1);
    EXPECT_EQ(stored(), "1_4");
}

class DamagedUnlock : public Progress, public ::testing::WithParamInterface<std::string> {};

// A store that does not split into two 16-bit integers plays on as 1_1 and
// keeps its text until progress is written.
TEST_P(DamagedUnlock, ReadsAsOneOneWithAWarningAndKeepsTheText) {
    // Capturing starts before the model is created, because the warning comes while the store is
    // being read.
    LogCapture log;
    GameController& game = started(GetParam());
    EXPECT_EQ(game.unlockedMissions(), 1);
    EXPECT_EQ(game.unlockedLevels(), 1);
    EXPECT_EQ(game.getUnlockedLevels(), 1);
    // Checked after the reads above, so reading alone must not repair the text.
    EXPECT_EQ(stored(), GetParam());
    bool warned = false;
    for (auto& line : log.lines())
        warned |= line.level == LogLevel::warning && line.text.find("1_1") != std::string::npos;
    EXPECT_TRUE(warned);
    // Nothing was selected, so this relies on the selection starting at mission 1, level 1, which
    // matches the fallback counters.
    EXPECT_EQ(game.UnlockNextStage(), 1);
    EXPECT_EQ(stored(), "1_2");
}

// 40000 and -40000 are whole numbers but fall outside the 16-bit range of -32768 to 32767. A
// leading space, a fraction, a missing half and a third part are refused too.
INSTANTIATE_TEST_SUITE_P(Texts, DamagedUnlock,
                         ::testing::Values("", "abc", "2", "2_", "_3", "2_x", "1_2_3", "40000_1",
                                           "1_-40000", " 1_2", "1.5_2"));

TEST_F(Progress, WritesTheDecisionToTheLog) {
    GameController& game = started("1_3");
    game.SelectedLevel = 3;
    // Capturing starts after loading, so the five lines counted below come from the unlock call
    // alone.
    LogCapture log;
    game.UnlockNextStage();
    ASSERT_EQ(log.lines().size(), 5u);
    EXPECT_EQ(log.lines()[0].text, " unlockedMissions : 1  selectedMission :1");
    EXPECT_EQ(log.lines()[1].text, " selectedStage : 3  unlockedStages : 3");
    // The stage line is expected twice in a row.
    EXPECT_EQ(log.lines()[2].text, log.lines()[1].text);
    EXPECT_EQ(log.lines()[3].text, " unlocked  1_3");
    EXPECT_EQ(log.lines()[4].text, " unlocked after 1_4");
}

}  // namespace
}  // namespace ember
