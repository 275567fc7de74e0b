/*
 * Plays the mission and level selection screens through button taps and the escape key, following
 * the way from stored progress to open tiles, skin panel, loading bar and PlayScene. Each test
 * builds its own MenuSceneFixture, so progress, sounds and advert calls start afresh. Progress is
 * set before open(), and a test clears the recorders where earlier steps would blur a count.
 */
#include "game/frontend/selection_ui.h"

#include "game/frontend/menu_scene_fixture.h"

namespace ember {
namespace {

using testing::MenuSceneFixture;

// One stored progress and the mission entered with it. That mission must be marked open in
// missionsOpen, because the test taps its button and expects to land in LevelSelection.
struct LockCase {
    const char* stored;
    int mission;
    std::vector<bool> missionsOpen;  // missions 1-3
    int levelsOpen;                  // tiles 1..n open, the rest locked
};

class LockDisplay : public ::testing::TestWithParam<LockCase> {};

// The progress decides what each screen opens: every mission up to the
// stored one, every level of an older mission (100), the stored level count
// of the newest one.
TEST_P(LockDisplay, ScreensShowTheStoredProgress) {
    const LockCase& c = GetParam();
    MenuSceneFixture f;
    f.world.prefs().setString("unlockedMissions", c.stored);
    f.open("MissionSelection");
    for (int m = 1; m <= 3; ++m) {
        const std::string name = "Mission" + std::to_string(m);
        SCOPED_TRACE(name);
        const bool open = c.missionsOpen[size_t(m - 1)];
        EXPECT_EQ(f.button(name)->interactable(), open);
        EXPECT_EQ(f.object(name)->find("Lock")->activeSelf(), !open);
    }

    f.press("Mission" + std::to_string(c.mission));
    f.driver.runSeconds(0.1);
    ASSERT_EQ(f.world.sceneName(), "LevelSelection");
    EXPECT_EQ(f.progress().SelectedMission, c.mission);
    f.driver.runFrames(1);
    for (int l = 1; l <= 10; ++l) {
        const std::string name = "Level" + std::to_string(l);
        SCOPED_TRACE(name);
        EXPECT_EQ(f.button(name)->interactable(), l <= c.levelsOpen);
        EXPECT_EQ(f.object(name)->find("Lock")->activeSelf(), l > c.levelsOpen);
    }
}

// "2_4" runs twice: mission 1 is older and opens all ten tiles, mission 2 is the newest and opens
// four. "3_20" stores more levels than there are tiles, and still just opens the ten.
INSTANTIATE_TEST_SUITE_P(Progress, LockDisplay,
                         ::testing::Values(LockCase{"1_1", 1, {true, false, false}, 1},
                                           LockCase{"2_4", 1, {true, true, false}, 10},
                                           LockCase{"2_4", 2, {true, true, false}, 4},
                                           LockCase{"3_20", 3, {true, true, true}, 10}));

TEST(LevelSelection, ALockedTileDoesNothingAnOpenOneOpensTheSkinPanelWithAClick) {
    MenuSceneFixture f;
    f.world.prefs().setString("unlockedMissions", "2_4");
    f.progress().SelectedMission = 2;
    f.open("LevelSelection");
    EXPECT_FALSE(f.shown("HeliSelectionPanel"));
    // Drops the sounds started so far, so the next call counts from here.
    f.soundsStarted();

    f.press("Level5");
    f.driver.runSeconds(0.2);
    EXPECT_FALSE(f.shown("HeliSelectionPanel"));
    EXPECT_EQ(f.progress().SelectedLevel, 1);
    EXPECT_EQ(f.soundsStarted(), 0);
    // The controller itself refuses it too, whoever asks.
    f.world.findFirst<LevelUIController>()->LevelClicked(5);
    EXPECT_EQ(f.progress().SelectedLevel, 1);

    f.press("Level4");
    EXPECT_TRUE(f.shown("HeliSelectionPanel"));
    EXPECT_EQ(f.progress().SelectedLevel, 4);
    // The check after Level5 moved the baseline, so this one sound belongs to the tap on Level4.
    EXPECT_EQ(f.soundsStarted(), 1);
    EXPECT_EQ(f.adverts->count("hideBanner"), 1);
}

TEST(LevelSelection, PlayThenContinueLoadsThePlaySceneBehindAMovingBar) {
    MenuSceneFixture f;
    f.open("LevelSelection");
    f.press("Level1");
    f.press("PlayLevel");
    ASSERT_TRUE(f.shown("LoadingPanel"));
    EXPECT_TRUE(f.shown("Continue"));
    EXPECT_FALSE(f.shown("Loadingtext"));
    // Forget what the earlier taps recorded: the checks below compare the whole event list and an
    // exact advert count.
    f.analytics->events.clear();
    f.adverts->calls.clear();

    f.press("Continue");
    EXPECT_FALSE(f.shown("Continue"));
    EXPECT_TRUE(f.shown("Loadingtext"));
    EXPECT_EQ(f.analytics->events, std::vector<std::string>{"Gameplay Starts"});
    EXPECT_EQ(f.adverts->count("interstitial"), 1);

    // 1.5 s of scaled time, then the bar follows the background load.
    const Image* fill = f.object("Fill")->get<Image>();
    // press() has already run three frames, so 1.4 s more stays just short of the 1.5 s wait and
    // the bar must still be empty.
    f.driver.runSeconds(1.4);
    EXPECT_EQ(fill->fillAmount, 0.f);
    std::vector<float> seen;
    f.driver.runUntil(
        [&] {
            // Checked before the bar is read, since the Image belongs to LevelSelection and must
            // not be touched once PlayScene has replaced it.
            if (f.world.sceneName() == "PlayScene") return true;
            // Keeps a value only when it differs from the last, so the size counts steps of the
            // bar, not frames.
            if (seen.empty() || seen.back() != fill->fillAmount) seen.push_back(fill->fillAmount);
            return false;
        },
        600);
    EXPECT_EQ(f.world.sceneName(), "PlayScene");
    EXPECT_GE(seen.size(), 4u) << "the bar jumped instead of moving";
    EXPECT_EQ(f.adverts->count("interstitial"), 1) << "\"PlayScene\" is not \"Gameplay\"";
}

TEST(SelectionScreens, BackKeyLeavesAtOnceAndHomeAndBackButtonsAfterTheirClick) {
    MenuSceneFixture f;
    f.open("LevelSelection");
    f.driver.pressKey("escape");
    f.driver.runFrames(2);
    EXPECT_EQ(f.world.sceneName(), "MissionSelection");
    f.driver.pressKey("escape");
    f.driver.runFrames(2);
    EXPECT_EQ(f.world.sceneName(), "MainMenu");

    f.open("LevelSelection");
    f.press("Back");
    // Brackets the delay after the click: 0.05 s beyond press() is still too early, 0.1 s is
    // enough.
    f.driver.runSeconds(0.05);
    EXPECT_EQ(f.world.sceneName(), "LevelSelection");
    f.driver.runSeconds(0.05);
    EXPECT_EQ(f.world.sceneName(), "MissionSelection");
    f.press("Home");
    f.driver.runSeconds(0.06);
    EXPECT_EQ(f.world.sceneName(), "MainMenu");
}

TEST(MissionSelection, AsksTheAdmobObjectForTheBanner) {
    MenuSceneFixture f;
    f.openSettled("MainMenu");
    // The main menu may have shown a banner of its own; only the request made by MissionSelection
    // is to count.
    f.adverts->calls.clear();
    f.open("MissionSelection");
    EXPECT_EQ(f.adverts->count("showBanner"), 1);
}

}  // namespace
}  // namespace ember
