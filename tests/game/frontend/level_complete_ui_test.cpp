/*
 * Covers the level-complete panel: the bonuses it shows, the score it stores, the total that
 * counts up, and where Next leads. Most tests go through Completed, which stores an unlock, plays
 * a level and rescues until it is won; the panel then starts and writes the score and the new
 * unlock to the prefs. Next selects the following level and changes the scene about two seconds
 * later, so tests run time before they look at it.
 */
#include "game/frontend/level_complete_ui.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/gameplay/play_scene_fixture.h"

namespace ember {
namespace {

using testing::PlaySceneFixture;
using Events = std::vector<std::string>;

// Halves go to the even neighbour: 41.5 and 42.5 both give 42, and 0.5 gives 0 while 1.5 gives 2.
// Negative time stays negative, and huge values stop at 32767.
TEST(LevelCompleteUi, TimeBonusRoundsHalvesToEven) {
    const std::pair<float, int> cases[] = {{41.5f, 42}, {42.5f, 42},   {0.4f, 0},  {0.5f, 0},
                                           {1.5f, 2},   {299.7f, 300}, {-3.f, -3}, {1e9f, 32767}};
    for (auto [seconds, bonus] : cases)
        EXPECT_EQ(LevelCompleteUi::timeBonusOf(seconds), bonus) << seconds;
}

struct Completed : PlaySceneFixture {
    // Completes `level` of `mission` with `secondsLeft` on the clock.
    void complete(int level, int mission, float secondsLeft, const char* stored) {
        // Stored before play(), because the progress model loads it in the first frames.
        world.prefs().setString("unlockedMissions", stored);
        addAds();
        play(level, mission);
        driver.runFrames(2);  // the progress model loads the stored unlock
        scene.level->remainingTime = secondsLeft;
        analytics->events.clear();
        // Enough rescues to win each level used here. The exact event list in the first test shows
        // that completion is still reported once.
        for (int i = 0; i < 112; ++i) scene.level->incrementRescued();
        driver.runFrames(1);
        ASSERT_TRUE(scene.complete->started());
    }
};

TEST(LevelCompleteUi, ShowsBonusesStoresTheScoreAndAdvancesProgress) {
    Completed f;
    f.world.prefs().setInt("totalPoints", 99999);
    f.complete(2, 1, 0.4f, "1_2");
    EXPECT_EQ(f.scene.bonus->text, "1000");
    EXPECT_EQ(f.scene.timeBonus->text, "0");
    // The stored 99999 is replaced, not added to: 1000 for level 2 plus a time bonus of 0, as 0.4
    // s rounds down.
    EXPECT_EQ(f.world.prefs().getInt("totalPoints"), 1000);
    EXPECT_EQ(f.world.prefs().getString("unlockedMissions"), "1_3");
    EXPECT_EQ(f.analytics->events, (Events{"Complete", "Complete_Level_02"}));
    EXPECT_EQ(AdsManager::Instance(f.world)->GetCanvas(), f.scene.canvas);
}

// The total counts up from 0 to the stored score on real time, even with the
// game paused, and then stays.
TEST(LevelCompleteUi, TotalCountsUpToTheScore) {
    Completed f;
    f.world.time().setTimeScale(0.f);
    f.complete(3, 1, 41.5f, "1_3");  // 1500 + 42
    Text& total = *f.scene.complete->total;
    // Read one frame after the panel opened, when the count must still be short of 1542.
    const int first = std::stoi(total.text);
    EXPECT_LT(first, 1542);
    f.driver.runSeconds(0.5);
    const int middle = std::stoi(total.text);
    EXPECT_GT(middle, first);
    EXPECT_LT(middle, 1542);
    f.driver.runSeconds(1.0);
    EXPECT_EQ(total.text, "1542");
    // One more second shows that the count does not run past the score.
    f.driver.runSeconds(1.0);
    EXPECT_EQ(total.text, "1542");
    EXPECT_EQ(f.world.prefs().getInt("totalPoints"), 1542);
}

TEST(LevelCompleteUi, NextGoesToTheFollowingLevelWithItsEventsInOrder) {
    Completed f;
    f.complete(4, 1, 41.5f, "1_4");
    EXPECT_EQ(f.scene.timeBonus->text, "42");
    // The level bonus grows by 500 a level, so level 4 gives 2000, and 41.5 s add 42.
    EXPECT_EQ(f.world.prefs().getInt("totalPoints"), 2042);
    f.runUntilGameTime(2.1);  // the loading panel over everything goes at 2 s
    f.analytics->events.clear();
    f.press(f.scene.button("LevelCompletePanel/Card/Next"));
    EXPECT_EQ(f.progress().SelectedLevel, 5);
    // Next also goes through the replay path, so a Replay pair comes first. Both pairs carry 05
    // because the selection has moved on before anything is reported.
    EXPECT_EQ(f.analytics->events, (Events{"Replay", "Replay_Level_05", "Next", "Next_Level_05"}));
    f.driver.runSeconds(2.1);
    EXPECT_EQ(f.playSceneBuilds, 2);
    // The list counts from 0, so level 5 is entry 4.
    EXPECT_EQ(f.scene.level->currentLevelsMeta.get(), f.scene.metas[4]);
}

TEST(LevelCompleteUi, NextAfterATenthLevelOpensTheNextMissionOrTheMissionChoice) {
    struct Case {
        int mission;
        const char* stored;
        // The selection expected right after Next. In the second case it stays at mission 2, level
        // 10, since there is nothing unlocked to move to.
        int nextMission, nextLevel;
        const char* scene;
        Events events;
    };
    const Case cases[] = {
        // Completing 1_10 unlocks mission 2: play its first level.
        {1, "1_10", 2, 1, "PlayScene", {"Replay", "Replay_Level_01", "Next", "Next_Level_01"}},
        // Mission 3 is never stored by play: choose a mission instead.
        {2,
         "2_10",
         2,
         10,
         "MissionSelection",
         {"Replay", "Replay_Level_10", "Next", "Next_Level_10"}},
    };
    for (const Case& c : cases) {
        Completed f;
        f.complete(10, c.mission, 12.f, c.stored);
        f.analytics->events.clear();
        f.scene.complete->NextPressed();
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(f.progress().SelectedMission, c.nextMission);
        EXPECT_EQ(f.progress().SelectedLevel, c.nextLevel);
        EXPECT_EQ(f.analytics->events, c.events);
        EXPECT_TRUE(f.isOn(f.scene.complete->loadingScreen.get()));
        f.driver.runSeconds(2.1);
        EXPECT_EQ(f.world.sceneName(), c.scene);
        // Only the first case builds a new play scene whose level can be checked; level 1 is entry
        // 0.
        if (std::string(c.scene) == "PlayScene") {
            EXPECT_EQ(f.scene.level->currentLevelsMeta.get(), f.scene.metas[0]);
        }
    }
}

}  // namespace
}  // namespace ember
