// A pause pressed while a result panel's scene change is under way must not
// reach the next scene: the shipped play scene, its real buttons and keys.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "engine/ui/widget.h"
#include "game/core/game_controller.h"
#include "game/gameplay/ui_controller.h"
#include "game/scenes/game_scenes.h"

namespace ember {
namespace {

WorldConfig shippedAssets() {
    WorldConfig config;
    config.assetsDir = std::string(EMBER_SOURCE_DIR) + "/assets";
    return config;
}

Button* shownButton(World& world, const std::string& path) {
    SceneObject* o = world.findByPath(path);
    Button* b = o ? o->get<Button>() : nullptr;
    return b && b->isActiveAndEnabled() ? b : nullptr;
}

void tap(TestDriver& driver, Button& b) {
    const Vec4 r = b.screenRect();
    driver.tap({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
    driver.runFrames(3);
}

// Closes whatever advert covers the play scene, as a player would.
void closeAdverts(World& world, TestDriver& driver) {
    for (int i = 0; i < 20 * 60; ++i) {
        if (Button* close = shownButton(world, "-HouseAds/Interstitial/Close")) {
            tap(driver, *close);
            return;
        }
        if (!world.findByName("-HouseAds") || !world.findByPath("-HouseAds/Interstitial")) return;
        driver.runFrames(1);
    }
}

struct Way {
    const char* name;
    const char* button;
    const char* nextScene;
    bool escape;  // else the window loses focus
};

class SceneChangeUnderWay : public ::testing::TestWithParam<Way> {};

TEST_P(SceneChangeUnderWay, NoPauseReachesTheNextScene) {
    const Way& way = GetParam();
    World world(shippedAssets());
    TestDriver driver(world);
    registerGameScenes(world);
    world.prefs().setInt("tut2", 1);
    GameController::Instance(world).SelectedLevel = 2;
    world.loadScene("PlayScene");

    ASSERT_TRUE(
        driver.runUntil([&] { return shownButton(world, "HUD/Pause") != nullptr; }, 60 * 20));
    driver.pressKey("escape");
    driver.runFrames(3);
    ASSERT_EQ(world.time().timeScale(), 0.f);
    closeAdverts(world, driver);

    SceneObject* panel = world.findByName("PausePanel");
    ASSERT_NE(panel, nullptr);
    std::vector<Button*> buttons;
    panel->getAllInChildren(buttons);
    Button* leave = nullptr;
    for (Button* b : buttons)
        if (b->object().name() == way.button) leave = b;
    ASSERT_NE(leave, nullptr);
    tap(driver, *leave);
    ASSERT_EQ(world.time().timeScale(), 1.f);

    // Within the 2 s wait: the key and a focus loss find no pause button.
    driver.runSeconds(0.5);
    if (way.escape) {
        driver.pressKey("escape");
    } else {
        driver.loseFocus();
    }
    driver.runFrames(3);
    EXPECT_EQ(world.time().timeScale(), 1.f);

    ASSERT_TRUE(driver.runUntil([&] { return world.time().realTime() > 4.0; }, 60 * 60 * 10));
    ASSERT_TRUE(driver.runUntil([&] { return world.sceneName() == way.nextScene; }, 60 * 5));
    driver.runSeconds(1.0);
    EXPECT_EQ(world.time().timeScale(), 1.f);
    if (std::string(way.nextScene) == "PlayScene") {
        // The level runs on: its loading panel goes at 2 s, its clock at 5 s.
        const double loaded = world.time().gameTime();
        driver.runSeconds(6.0);
        EXPECT_GT(world.time().gameTime(), loaded + 5.0);
        EXPECT_EQ(world.findByName("Loading"), nullptr) << "the loading panel stayed";
        EXPECT_NE(shownButton(world, "HUD/Pause"), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Game, SceneChangeUnderWay,
                         ::testing::Values(Way{"ReplayThenEscape", "Replay", "PlayScene", true},
                                           Way{"ReplayThenFocusLoss", "Replay", "PlayScene", false},
                                           Way{"HomeThenEscape", "Home", "MainMenu", true},
                                           Way{"HomeThenFocusLoss", "Home", "MainMenu", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A scene loaded while the clock stands still starts at normal time.
TEST(SceneLoad, AlwaysStartsAtTimeScaleOne) {
    World world;
    TestDriver driver(world);
    world.scenes().add("A", [](World&) {});
    world.scenes().add("B", [](World&) {});
    world.loadScene("A");
    driver.runFrames(2);
    world.time().setTimeScale(0.f);
    world.loadScene("B");
    driver.runFrames(1);
    EXPECT_EQ(world.time().timeScale(), 1.f);
}

}  // namespace
}  // namespace ember
