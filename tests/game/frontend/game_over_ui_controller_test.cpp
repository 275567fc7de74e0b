/*
 * Checks what the game-over panel does when it first appears: the events it reports, its effect on
 * the clock and the banner, and the line saying why the level was lost. Each test plays a level,
 * loses it through GameOver() or through something that happens in play, and runs at least one
 * frame so that the panel's start has happened before anything is checked.
 */
#include "game/frontend/game_over_ui_controller.h"

#include <gtest/gtest.h>

#include "engine/core/contact.h"
#include "engine/ui/text.h"
#include "game/gameplay/heli_controller.h"
#include "game/gameplay/helicopter_controller.h"
#include "game/gameplay/play_scene_fixture.h"

namespace ember {
namespace {

using testing::PlaySceneFixture;
using Events = std::vector<std::string>;

TEST(GameOverUIController, ReportsTheFailedLevelWhenFirstShown) {
    struct Case {
        int level;
        const char* event;
    };
    // Nine and ten lie on both sides of the zero padding: 9 is reported as 09, 10 stays 10.
    for (const Case& c : {Case{9, "Fail_Level_09"}, Case{10, "Fail_Level_10"}}) {
        PlaySceneFixture f;
        f.addAds();
        f.play(c.level);
        f.driver.runFrames(1);
        // Starting the level reports events and calls adverts too; clearing both leaves only what
        // the game over causes for the exact lists below.
        f.analytics->events.clear();
        f.adverts->calls.clear();
        // Stopped on purpose, so that the 1 found below can only have been set on the way to the
        // panel.
        f.world.time().setTimeScale(0.f);
        f.scene.level->GameOver();
        f.driver.runFrames(1);
        EXPECT_EQ(f.analytics->events, (Events{"Fail", c.event}));
        EXPECT_EQ(f.world.time().timeScale(), 1.f);
        EXPECT_EQ(AdsManager::Instance(f.world)->GetCanvas(), f.scene.canvas);
        EXPECT_EQ(f.adverts->calls, (Events{"hideBanner", "showBanner"}));
    }
}

TEST(GameOverUIController, WithoutAdsTheTimeScaleIsLeftAlone) {
    PlaySceneFixture f;
    f.play(1);
    f.driver.runFrames(1);
    // Leaving out addAds() is not enough, since the scene still has an AdsManager after play(). It
    // is destroyed and given a frame to go.
    f.world.destroy(AdsManager::Instance(f.world)->object());
    f.driver.runFrames(1);
    ASSERT_FALSE(AdsManager::Instance(f.world));
    f.world.time().setTimeScale(0.f);
    f.scene.level->GameOver();
    f.driver.runFrames(1);
    // Proves the panel's start did run, so the untouched time scale is not just a panel that never
    // woke.
    EXPECT_TRUE(f.scene.gameOver->started());
    EXPECT_EQ(f.world.time().timeScale(), 0.f);
}

// Each way of losing a level opens the panel with its own line: a crash on
// the ground, flying into a hurdle, and the clock running out.
TEST(GameOverUIController, SaysWhyTheLevelWasLost) {
    enum class Way { crash, hurdle, clock };
    struct Case {
        Way way;
        const char* text;
    };
    for (const Case& c : {Case{Way::crash, "You crashed"}, Case{Way::hurdle, "You hit a hurdle"},
                          Case{Way::clock, "Out of time"}}) {
        PlaySceneFixture f;
        f.world.prefs().setInt("tut2", 1);
        // In the clock case a levelTime of 0.5 has run out 30 s after the 5 s mark, hence the run
        // to 35.1 s, about 702 frames of 0.05 s.
        f.levelTime = 0.5f;
        f.driver.setFrameTime(0.05);
        f.play(1);
        auto& s = f.scene;
        f.runUntilGameTime(5.1);
        SceneObject* panel = s.hud->gameOverUI.get();
        ASSERT_FALSE(panel->activeSelf());
        if (c.way == Way::crash) {
            SceneObject& field = f.world.create("Field");
            field.setTag("Ground");
            Contact contact;
            contact.other = &field;
            s.heli->onContactBegin(contact);
            // A crash does not open the panel at once, so this case waits 4.5 s, while the hurdle
            // needs a single frame.
            f.runUntilGameTime(5.1 + 4.5);
        } else if (c.way == Way::hurdle) {
            SceneObject& volume = f.world.create("Volume");
            volume.setTag("HurdleHeli");
            s.helicopter->get<HelicopterController>()->onTriggerEnter(volume);
            f.driver.runFrames(1);
        } else {
            f.runUntilGameTime(5.0 + 30.1);
        }
        ASSERT_TRUE(f.isOn(panel));
        ASSERT_TRUE(s.gameOver->reason);
        EXPECT_EQ(s.gameOver->reason->text, c.text);
        EXPECT_TRUE(f.isOn(&s.gameOver->reason->object()));
    }
}

}  // namespace
}  // namespace ember
