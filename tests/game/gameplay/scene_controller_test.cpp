/*
 * Follows a level from its selection through start-up, countdown and rescue meter to its end, on
 * the play scene built by the fixture. On game time the loading screen goes at 2 s, play and the
 * countdown begin at 5 s, and the tutorial is due at 7 s; the tests stop shortly before or after
 * these moments. Where flying does not matter they call incrementRescued and GameOver directly.
 * Preferences and the level time are set before play(), so that the build and the start-up find
 * them.
 */
#include "game/gameplay/scene_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "game/gameplay/play_scene_fixture.h"

namespace ember {
namespace {

using testing::PlaySceneFixture;

TEST(SceneController, TimeTextTable) {
    struct Case {
        float seconds;
        const char* shown;
    };
    // From 60 s up the text is a 0, the minutes and two-digit seconds, so ten minutes reads
    // "010:00". Below that it starts with a space, and the colon has spaces around it only down to
    // 10 s. Fractions are cut, not rounded: 59.9 shows 59 and 9.99 shows 09. A slightly negative
    // time shows zero.
    const Case cases[] = {
        {300.f, "05:00"},   {299.f, "04:59"},  {65.f, "01:05"},     {70.f, "01:10"},
        {60.f, "01:00"},    {600.f, "010:00"}, {59.9f, " 00 : 59"}, {45.f, " 00 : 45"},
        {10.f, " 00 : 10"}, {9.99f, " 00:09"}, {5.f, " 00:05"},     {0.f, " 00:00"},
        {-0.4f, " 00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SceneController::getTimeString(c.seconds), c.shown) << c.seconds;
}

// Each hit adds 0.9, and the text rounds the sum: 11 hits make 9.9 and show 10. Hit 111 makes
// 99.9, which already reads "100 %" but does not complete the level; hit 112 makes 100.8 and does.
TEST(SceneController, MeterStagesTheFireAndCompletesAtTheHundredAndTwelfthHit) {
    PlaySceneFixture f;
    f.play(1);
    f.driver.runFrames(1);
    auto& fire = f.scene.metas[0]->particles;
    auto emitting = [&](int i) { return fire[size_t(i)]->isEmitting(); };
    auto live = [&](int i) { return fire[size_t(i)]->object().activeSelf(); };

    struct Stage {
        int hit;
        const char* shown;
        bool e0, e1, e2;
    };
    // Before and at each threshold: 50.4 at 56, 80.1 at 89, 95.4 at 106.
    const Stage stages[] = {
        {5, "4 %", true, false, false},      {11, "10 %", true, false, false},
        {55, "50 %", true, false, false},    {56, "50 %", false, true, false},
        {88, "79 %", false, true, false},    {89, "80 %", false, false, true},
        {105, "95 %", false, false, true},   {106, "95 %", false, false, false},
        {111, "100 %", false, false, false}, {112, "101 %", false, false, false},
    };
    int hits = 0;
    // The hits add up across the rows and are never reset, so the rows must stay in ascending
    // order.
    for (const Stage& s : stages) {
        while (hits < s.hit) {
            f.scene.level->incrementRescued();
            ++hits;
        }
        SCOPED_TRACE(s.hit);
        EXPECT_EQ(f.scene.percentText->text, s.shown);
        EXPECT_EQ(emitting(0), s.e0);
        EXPECT_EQ(emitting(1), s.e1);
        EXPECT_EQ(emitting(2), s.e2);
        EXPECT_EQ(f.scene.level->gameCompleted(), s.hit == 112);
    }
    EXPECT_FALSE(fire[0]->settings.looping);
    EXPECT_TRUE(fire[1]->settings.looping);
    // The later fires have stopped emitting, but their objects stay active.
    EXPECT_TRUE(live(1));
    EXPECT_TRUE(live(2));
    EXPECT_TRUE(f.isOn(f.scene.hud->levelCompleteUI.get()));
    EXPECT_FALSE(f.isOn(f.scene.touchControls));

    // A completed meter no longer moves, though each hit is still logged.
    const float full = f.scene.level->rescued;
    // The capture starts after the 112 counted hits, so the line it finds can only come from the
    // extra one.
    LogCapture log;
    f.scene.level->incrementRescued();
    EXPECT_EQ(f.scene.level->rescued, full);
    EXPECT_TRUE(log.contains("Rescuding"));
}

TEST(SceneController, LevelSetUpTimeLimitCameraPoseAndTarget) {
    PlaySceneFixture f;
    // Half a minute, which the level turns into a totalTime of 30 seconds.
    f.levelTime = 0.5f;
    f.play(3);
    auto& s = f.scene;
    // Levels count from 1 and set-ups from 0, so level 3 uses metas[2].
    EXPECT_EQ(s.level->currentLevelsMeta.get(), s.metas[2]);
    EXPECT_TRUE(s.metas[2]->object().activeSelf());
    EXPECT_FALSE(s.metas[1]->object().activeSelf());
    EXPECT_FLOAT_EQ(s.level->totalTime, 30.f);
    EXPECT_EQ(f.progress().sceneContoller.get(), s.level);
    const SceneObject& pose = *s.metas[2]->firstcamTransform;
    EXPECT_NEAR(glm::distance(s.intro->object().position(), pose.position()), 0.f, 1e-4f);
    // q and -q are the same turn.
    EXPECT_NEAR(std::fabs(glm::dot(s.intro->object().rotation(), pose.rotation())), 1.f, 1e-4f);

    // The set-up checks above hold right after loading; the helicopter's target is checked only
    // once a frame has run.
    f.driver.runFrames(1);
    EXPECT_EQ(s.heli->target.get(), s.metas[2]->target.get());
}

// The selection is held to the range 1 to 10: 12 plays level 10, while 0 and -3 play level 1. The
// capture is opened before play() because the warning is logged during loading.
TEST(SceneController, DamagedSelectionPlaysTheNearestSetUpWithAWarning) {
    struct Case {
        int selected, played;
    };
    for (const Case c : {Case{12, 10}, Case{0, 1}, Case{-3, 1}}) {
        PlaySceneFixture f;
        LogCapture log;
        f.play(c.selected);
        SCOPED_TRACE(c.selected);
        EXPECT_EQ(f.scene.level->currentLevelsMeta.get(), f.scene.metas[size_t(c.played - 1)]);
        EXPECT_TRUE(log.contains("selected level " + std::to_string(c.selected) +
                                 " has no set-up in this scene (10 set-ups)"));
    }
}

TEST(SceneController, MissingHeliControllerWarnsAndTheLevelRunsOn) {
    PlaySceneFixture f;
    LogCapture log;
    f.play(1);
    // No active helicopter carries one when the level looks for it.
    f.scene.helicopter->setActive(false);
    // Just past 5 s, when the level starts, so this covers the whole start-up without a
    // helicopter.
    f.runUntilGameTime(5.1);
    EXPECT_TRUE(log.contains("no HeliController"));
    EXPECT_FALSE(f.isOn(f.scene.loading));
    EXPECT_TRUE(f.scene.level->gameStarted());
}

TEST(SceneController, SkinChoiceTable) {
    struct Case {
        int owned;
        std::array<bool, 3> purchased;
        std::array<bool, 3> shown;  // the scene starts with skin 1 shown
        const char* log;
    };
    // `owned` counts from 1: a value of 2 shows skin 1, provided "Heli_02" is marked as purchased.
    // If it is not, or if `owned` is 0, skin 0 is shown and none of the three names is logged,
    // which a null `log` stands for.
    const Case cases[] = {
        {3, {true, true, true}, {false, false, true}, "Heli2"},
        {1, {true, false, false}, {true, false, false}, "Heli0"},
        {2, {true, true, false}, {false, true, false}, "Heli1"},
        {2, {true, false, true}, {true, false, false}, nullptr},
        {0, {true, true, true}, {true, false, false}, nullptr},
    };
    for (const Case& c : cases) {
        PlaySceneFixture f;
        const char* keys[] = {"Heli_01", "Heli_02", "Heli_03"};
        for (int i = 0; i < 3; ++i)
            if (c.purchased[size_t(i)]) f.world.prefs().setString(keys[i], "Purchased");
        f.world.prefs().setInt("Owned", c.owned);
        LogCapture log;
        f.play(1);
        f.driver.runFrames(1);
        SCOPED_TRACE(c.owned);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(f.scene.skins[size_t(i)]->activeSelf(), c.shown[size_t(i)]) << i;
            // The one HeliController flies with the shown helicopter.
            EXPECT_EQ(f.scene.skins[size_t(i)]->get<HeliController>() != nullptr,
                      c.shown[size_t(i)])
                << i;
        }
        // The loop above looks only at the three skins; this also rules out a second controller
        // anywhere else in the scene.
        EXPECT_EQ(f.world.findAll<HeliController>().size(), 1u);
        for (const char* line : {"Heli0", "Heli1", "Heli2"})
            EXPECT_EQ(log.contains(line), c.log && std::string(c.log) == line) << line;
    }
}

TEST(SceneController, StartUpSequenceShowsTheTutorialOnceAndPausesForIt) {
    PlaySceneFixture f;
    // The recorders have to be in place before play(), or the start events would be missed.
    f.addAds();
    f.play(3);
    auto& s = f.scene;
    f.runUntilGameTime(1.9);
    EXPECT_TRUE(f.isOn(s.loading));
    for (SceneObject* c : s.startControls) EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(f.analytics->events, (std::vector<std::string>{"Start", "Start_Level_03"}));

    f.runUntilGameTime(2.05);
    EXPECT_FALSE(f.isOn(s.loading));
    EXPECT_FALSE(s.level->gameStarted());
    EXPECT_TRUE(s.intro->object().activeSelf());
    EXPECT_FALSE(s.chase->object().activeSelf());

    f.runUntilGameTime(5.05);
    EXPECT_TRUE(s.level->gameStarted());
    EXPECT_FALSE(s.intro->object().activeSelf());
    EXPECT_TRUE(s.chase->object().activeSelf());
    EXPECT_TRUE(s.startControls[0]->activeSelf());
    EXPECT_TRUE(s.startControls[1]->activeSelf());
    EXPECT_TRUE(s.startControls[2]->activeSelf());
    EXPECT_FALSE(s.startControls[3]->activeSelf());  // the layout chooser
    EXPECT_EQ(s.timeText->text, "05:00");

    // One second into the countdown, which began at 5 s.
    f.runUntilGameTime(6.05);
    EXPECT_EQ(s.timeText->text, "04:59");

    f.runUntilGameTime(7.05);
    EXPECT_EQ(f.world.time().timeScale(), 0.f);
    EXPECT_TRUE(f.isOn(s.tutorialRoot));
    EXPECT_TRUE(f.isOn(s.tut2));
    EXPECT_FALSE(f.isOn(s.tut1));
    EXPECT_FALSE(f.isOn(s.touchControls));

    // The countdown stands still while the tutorial is up.
    const float left = s.level->remainingTime;
    // Counted in frames, because game time does not advance at a time scale of 0 and waiting for
    // it would not end.
    f.driver.runFrames(120);
    EXPECT_EQ(s.level->remainingTime, left);

    s.hud->tutorial2pressed();
    EXPECT_EQ(f.world.time().timeScale(), 1.f);
    EXPECT_EQ(f.world.prefs().getInt("tut2"), 1);
    EXPECT_TRUE(f.isOn(s.touchControls));
    // The Ref turns false once the object is destroyed, whereas the raw pointer in the scene parts
    // would dangle. The removal is checked after one more frame.
    Ref<SceneObject> tutorial(s.tutorialRoot);
    f.driver.runFrames(1);
    EXPECT_FALSE(tutorial);
}

TEST(SceneController, TutorialSeenBeforeIsRemovedWithoutPausing) {
    PlaySceneFixture f;
    f.world.prefs().setInt("tut2", 1);
    f.play(1);
    Ref<SceneObject> tutorial(f.scene.tutorialRoot);
    // The tutorial stays until its turn at 7 s even when it was seen before; only then is it
    // removed, with time running on.
    f.runUntilGameTime(6.9);
    EXPECT_TRUE(tutorial);
    f.runUntilGameTime(7.05);
    EXPECT_FALSE(tutorial);
    EXPECT_EQ(f.world.time().timeScale(), 1.f);
}

TEST(SceneController, CountdownRunsOutIntoGameOver) {
    PlaySceneFixture f;
    f.world.prefs().setInt("tut2", 1);
    f.levelTime = 0.5f;
    f.driver.setFrameTime(0.05);
    f.play(1);
    auto& s = f.scene;
    // The countdown starts at 5 s, hence the sums. Of 30 s, 10 are left after 20 and 9 after 21,
    // the step at which the spaces around the colon disappear.
    f.runUntilGameTime(5.0 + 20.05);
    EXPECT_EQ(s.timeText->text, " 00 : 10");
    f.runUntilGameTime(5.0 + 21.05);
    EXPECT_EQ(s.timeText->text, " 00:09");
    EXPECT_FALSE(s.level->gameOver());

    f.runUntilGameTime(5.0 + 30.1);
    EXPECT_TRUE(s.level->gameOver());
    EXPECT_EQ(s.timeText->text, " 00:00");
    EXPECT_TRUE(f.isOn(s.hud->gameOverUI.get()));
    EXPECT_FALSE(s.level->isInvoking("showTime"));
    // The clock and its text stay where they stopped.
    const float left = s.level->remainingTime;
    // Forty frames of 0.05 s make 2 s, long enough for a clock that was still running to show it.
    f.driver.runFrames(40);
    EXPECT_EQ(s.level->remainingTime, left);
    EXPECT_EQ(s.timeText->text, " 00:00");
}

TEST(SceneController, NoHitCountsOnceTheLevelIsLost) {
    PlaySceneFixture f;
    f.play(1);
    f.driver.runFrames(1);
    // A hundred hits bring the meter to about 90. The 20 hits after GameOver would take it past
    // 100, so if they counted the level would complete and the checks below would fail.
    for (int i = 0; i < 100; ++i) f.scene.level->incrementRescued();
    const float before = f.scene.level->rescued;
    const std::string shown = f.scene.percentText->text;
    f.scene.level->GameOver();
    LogCapture log;
    for (int i = 0; i < 20; ++i) f.scene.level->incrementRescued();
    EXPECT_EQ(log.count("Rescuding"), 20);  // each hit is still logged
    EXPECT_EQ(f.scene.level->rescued, before);
    EXPECT_EQ(f.scene.percentText->text, shown);
    EXPECT_FALSE(f.scene.level->gameCompleted());
    EXPECT_FALSE(f.isOn(f.scene.hud->levelCompleteUI.get()));
    // The preference still reads as its default, so a lost level unlocks nothing.
    EXPECT_EQ(f.world.prefs().getString("unlockedMissions", "1_1"), "1_1");
}

TEST(SceneController, StartEventsNameTheLevelWithTwoDigits) {
    struct Case {
        int level;
        const char* event;
        bool logged;  // below 10 the event is also a log line
    };
    // 9 and 10 lie on either side of the change: 9 is padded to "09" and logged, 10 needs no
    // padding and is not logged.
    for (const Case c : {Case{1, "Start_Level_01", true}, Case{9, "Start_Level_09", true},
                         Case{10, "Start_Level_10", false}}) {
        PlaySceneFixture f;
        f.addAds();
        LogCapture log;
        f.play(c.level);
        f.driver.runFrames(1);
        SCOPED_TRACE(c.level);
        EXPECT_EQ(f.analytics->events, (std::vector<std::string>{"Start", c.event}));
        EXPECT_EQ(log.contains(c.event), c.logged);
        EXPECT_EQ(f.scene.level->currentLevelsMeta.get(), f.scene.metas[size_t(c.level - 1)]);
    }
}

// Completion does not block a later GameOver, so both panels end up on. The reverse order differs:
// after GameOver, further hits can no longer complete the level.
TEST(SceneController, GameOverAfterCompletionShowsBothPanels) {
    PlaySceneFixture f;
    f.play(1);
    f.driver.runFrames(1);
    for (int i = 0; i < 112; ++i) f.scene.level->incrementRescued();
    f.scene.level->GameOver();
    EXPECT_TRUE(f.isOn(f.scene.hud->levelCompleteUI.get()));
    EXPECT_TRUE(f.isOn(f.scene.hud->gameOverUI.get()));
}

}  // namespace
}  // namespace ember
