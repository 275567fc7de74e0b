#include "game/frontend/game_over_ui_controller.h"

#include <gtest/gtest.h>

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
    for (const Case& c : {Case{9, "Fail_Level_09"}, Case{10, "Fail_Level_10"}}) {
        PlaySceneFixture f;
        f.addAds();
        f.play(c.level);
        f.driver.runFrames(1);
        f.analytics->events.clear();
        f.adverts->calls.clear();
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
    f.world.destroy(AdsManager::Instance(f.world)->object());
    f.driver.runFrames(1);
    ASSERT_FALSE(AdsManager::Instance(f.world));
    f.world.time().setTimeScale(0.f);
    f.scene.level->GameOver();
    f.driver.runFrames(1);
    EXPECT_TRUE(f.scene.gameOver->started());
    EXPECT_EQ(f.world.time().timeScale(), 0.f);
}

}  // namespace
}  // namespace ember
