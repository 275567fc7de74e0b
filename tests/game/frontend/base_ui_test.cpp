#include "game/frontend/base_ui.h"

#include <gtest/gtest.h>

#include "game/gameplay/play_scene_fixture.h"

namespace ember {
namespace {

using testing::PlaySceneFixture;
using Events = std::vector<std::string>;

TEST(BaseUI, ReplayReloadsThePlaySceneAfterTwoRealSeconds) {
    PlaySceneFixture f;
    f.world.prefs().setInt("tut2", 1);
    f.addAds();
    f.play(3);
    f.runUntilGameTime(5.2);  // the pause button shows with the controls
    f.press(f.scene.button("Pause"));
    ASSERT_TRUE(f.isOn(&f.scene.pause->object()));
    f.analytics->events.clear();
    f.adverts->calls.clear();

    f.press(f.scene.button("PausePanel/Card/Replay"));
    EXPECT_EQ(f.world.time().timeScale(), 1.f);
    EXPECT_EQ(f.analytics->events, (Events{"Replay", "Replay_Level_03"}));
    EXPECT_EQ(f.adverts->calls, (Events{"interstitial", "showBanner"}));
    EXPECT_TRUE(f.isOn(f.scene.pauseLoading));

    // Real time: even a paused clock does not hold the scene change.
    f.world.time().setTimeScale(0.f);
    f.driver.runSeconds(1.9);
    EXPECT_EQ(f.playSceneBuilds, 1);
    f.driver.runSeconds(0.2);
    EXPECT_EQ(f.playSceneBuilds, 2);
    EXPECT_EQ(f.world.sceneName(), "PlayScene");
    EXPECT_TRUE(UIController::isPause(f.world));
}

TEST(BaseUI, HomeAfterAPauseLeftByReplayStillCountsAsAbortedGameplay) {
    PlaySceneFixture f;
    f.addAds();
    f.play(3);
    f.driver.runFrames(1);

    // Home on a game-over panel with no pause behind it.
    f.analytics->events.clear();
    f.scene.gameOver->Home();
    EXPECT_EQ(f.analytics->events, (Events{"Home", "Home_Level_03"}));

    // Pause, leave by Replay; the flag survives the reload.
    f.play(3);
    f.driver.runFrames(1);
    f.scene.hud->ShowPauseUI();
    f.scene.pause->Replay();
    f.driver.runSeconds(2.1);
    ASSERT_EQ(f.playSceneBuilds, 3);
    f.driver.runFrames(1);
    f.analytics->events.clear();
    f.scene.level->GameOver();
    f.scene.gameOver->Home();
    EXPECT_EQ(f.analytics->events, (Events{"AbortGameplay", "AbortGameplay_Level_03"}));
    f.driver.runSeconds(2.1);
    EXPECT_EQ(f.world.sceneName(), "MainMenu");
}

TEST(BaseUI, ResumeRestoresTimeTouchControlsAndHidesThePanelWithOrWithoutAds) {
    for (bool ads : {true, false}) {
        PlaySceneFixture f;
        if (ads) f.addAds();
        f.play(2);
        f.driver.runFrames(1);
        f.scene.hud->ShowPauseUI();
        f.adverts->calls.clear();
        f.scene.pause->Resume();
        SCOPED_TRACE(ads);
        EXPECT_FALSE(UIController::isPause(f.world));
        EXPECT_EQ(f.world.time().timeScale(), 1.f);
        EXPECT_TRUE(f.isOn(f.scene.touchControls));
        EXPECT_FALSE(f.scene.pause->object().activeSelf());
        // Resume asks for the banner; the flight controls it brings back
        // take the bottom of the screen, so the HUD puts the banner away.
        EXPECT_EQ(f.adverts->calls, ads ? (Events{"showBanner", "hideBanner"}) : Events{});
    }
}

TEST(BaseUI, ResumeWithoutAHudStillResumes) {
    World world;
    TestDriver driver(world);
    SceneObject& panel = world.create("PauseUI");
    auto& pause = panel.add<BaseUI>();
    UIController::isPause(world) = true;
    world.time().setTimeScale(0.f);
    pause.Resume();
    EXPECT_FALSE(UIController::isPause(world));
    EXPECT_EQ(world.time().timeScale(), 1.f);
    EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace ember
