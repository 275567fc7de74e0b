/*
 * Calls the HUD's methods directly on a built play scene and checks which panels and controls are
 * on, the time scale, and the advert and analytics calls. The recorders are cleared after the
 * first frame, so their lists hold just the calls of the method under test, in order. Pausing sets
 * the time scale to 0, while the result panels leave it alone.
 */
#include "game/gameplay/ui_controller.h"

#include <gtest/gtest.h>

#include "game/gameplay/helicopter_controller.h"
#include "game/gameplay/play_scene_fixture.h"

namespace ember {
namespace {

using testing::PlaySceneFixture;

TEST(UIController, StartControlsHideAtStartAndAllButTheLastComeBack) {
    PlaySceneFixture f;
    f.play(1);
    f.driver.runFrames(1);
    auto& s = f.scene;
    for (SceneObject* c : s.startControls) EXPECT_FALSE(c->activeSelf());
    s.hud->showControls();
    ASSERT_EQ(s.startControls.size(), 4u);
    EXPECT_TRUE(s.startControls[0]->activeSelf());
    EXPECT_TRUE(s.startControls[1]->activeSelf());
    EXPECT_TRUE(s.startControls[2]->activeSelf());
    EXPECT_FALSE(s.startControls[3]->activeSelf());

    // The two look-alikes: the resume message brings back the touch root.
    s.touchControls->setActive(false);
    // This name differs from showControls only in its first letter. It switches on the touch
    // controls and leaves the fourth start control off.
    s.hud->object().sendMessage("ShowControls");
    EXPECT_TRUE(s.touchControls->activeSelf());
    EXPECT_FALSE(s.startControls[3]->activeSelf());

    // Values above 100 are shown as they are; the hit that completes a level really does give 101.
    s.hud->setRescuedVal(101);
    EXPECT_EQ(s.percentText->text, "101 %");
    s.hud->HideGameOverControls();
    EXPECT_FALSE(s.crashHidden->activeSelf());
}

TEST(UIController, PauseStopsTimeAndSendsItsEventsInOrder) {
    // One level below 10 and one from 10 up, to cover the event name with and without the padding
    // zero.
    for (int level : {3, 10}) {
        PlaySceneFixture f;
        f.addAds();
        f.play(level);
        f.driver.runFrames(1);
        f.analytics->events.clear();
        f.adverts->calls.clear();
        f.scene.hud->ShowPauseUI();
        const std::string levelEvent = level == 3 ? "Pause_Level_03" : "Pause_Level_10";
        EXPECT_EQ(f.analytics->events,
                  (std::vector<std::string>{"Game Pause", "Pause", levelEvent}));
        EXPECT_EQ(f.adverts->calls, (std::vector<std::string>{"interstitial", "hideBanner"}));
        EXPECT_TRUE(UIController::isPause(f.world));
        EXPECT_EQ(f.world.time().timeScale(), 0.f);
        EXPECT_TRUE(f.isOn(f.scene.hud->pauseUI.get()));
        EXPECT_FALSE(f.isOn(f.scene.touchControls));
    }
}

TEST(UIController, ResultPanelsOpenOverTheLevelAndLeaveTheTimeScale) {
    PlaySceneFixture f;
    f.addAds();
    f.play(1);
    f.driver.runFrames(1);
    auto& s = f.scene;
    f.adverts->calls.clear();
    // 0.5 is neither the paused 0 nor the normal 1, so a panel that paused or resumed time would
    // be noticed.
    f.world.time().setTimeScale(0.5f);
    s.hud->ShowGameOverUI();
    EXPECT_TRUE(f.isOn(s.hud->gameOverUI.get()));
    EXPECT_FALSE(f.isOn(s.touchControls));
    EXPECT_EQ(f.adverts->calls, (std::vector<std::string>{"hideBanner"}));
    EXPECT_EQ(f.world.time().timeScale(), 0.5f);

    f.adverts->calls.clear();
    // The game-over panel has just hidden the touch controls. They are switched on again so that
    // the check below depends on ShowLevelCompleteUI alone.
    s.touchControls->setActive(true);
    s.hud->ShowLevelCompleteUI();
    EXPECT_TRUE(f.isOn(s.hud->levelCompleteUI.get()));
    EXPECT_FALSE(f.isOn(s.touchControls));
    // Completing a level shows an interstitial before the banner goes; the game-over panel only
    // hides the banner.
    EXPECT_EQ(f.adverts->calls, (std::vector<std::string>{"interstitial", "hideBanner"}));
    EXPECT_EQ(f.world.time().timeScale(), 0.5f);
}

TEST(UIController, TutorialPanelOneLeadsToPanelTwo) {
    PlaySceneFixture f;
    f.play(1);
    f.driver.runFrames(1);
    auto& s = f.scene;
    s.hud->ShowTutorial(1);
    EXPECT_TRUE(f.isOn(s.tut1));
    EXPECT_FALSE(f.isOn(s.tut2));
    s.hud->tutorial1pressed();
    EXPECT_FALSE(f.isOn(s.tut1));
    EXPECT_TRUE(f.isOn(s.tut2));
    EXPECT_EQ(f.world.prefs().getInt("tut1"), 1);
}

// Only an exact "HurdleHeli" volume opens the game-over panel, on every
// entry, while the flight and the countdown go on.
TEST(UIController, HurdleVolumeOpensTheGameOverPanelOnEveryEntry) {
    PlaySceneFixture f;
    f.world.prefs().setInt("tut2", 1);
    f.play(1);
    auto& s = f.scene;
    HelicopterController& flight = s.heli->object().add<HelicopterController>();
    // Past the start at 5 s, so the countdown is already running when the volumes are entered.
    f.runUntilGameTime(5.1);
    SceneObject* panel = s.hud->gameOverUI.get();
    struct Case {
        const char* tag;
        bool opens;
    };
    // The tag match is case-sensitive, so "hurdleHeli" does nothing. The matching tag comes twice,
    // and the panel is closed before each entry, to show that a second entry opens it again.
    for (const Case& c : {Case{"hurdleHeli", false}, Case{"", false}, Case{"HurdleHeli", true},
                          Case{"HurdleHeli", true}}) {
        SceneObject& volume = f.world.create("Volume");
        volume.setTag(c.tag);
        panel->setActive(false);
        flight.onTriggerEnter(volume);
        EXPECT_EQ(panel->activeSelf(), c.opens) << c.tag;
    }
    const float left = s.level->remainingTime;
    // Steering right in the air must still build up a positive hMove.x, which shows that the open
    // panel does not take the controls away.
    flight.IsOnGround = false;
    flight.Right_move = true;
    f.driver.runFrames(5);
    EXPECT_LT(s.level->remainingTime, left);
    EXPECT_FALSE(s.level->gameOver());
    EXPECT_GT(flight.hMove.x, 0.f);
}

}  // namespace
}  // namespace ember
