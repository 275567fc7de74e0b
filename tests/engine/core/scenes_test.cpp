// Scene loads by name and index, bad names, and background loads whose
// progress holds at 0.9 until activation is allowed.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"

namespace ember::testing {
namespace {

// Two scenes are registered before each test: a plain one at build index 0, and one at index 1
// with three preload callbacks that count themselves in warmed. The tests load them directly
// through the world, or in the background while the driver runs frames, then read back the scene
// name, the objects and the progress. The order of registration matters, because the index checks
// rely on it.
struct SceneTest : ::testing::Test {
    World world;
    TestDriver driver{world};
    int warmed = 0;
    void SetUp() override {
        world.scenes().add("MainMenu", [](World& w) { w.create("Menu"); });
        world.scenes().add(SceneEntry{"PlayScene",
                                      [](World& w) { w.create("Heli"); },
                                      {[this](World&) { ++warmed; }, [this](World&) { ++warmed; },
                                       [this](World&) { ++warmed; }}});
    }
};

TEST_F(SceneTest, LoadsByNameAndByBuildIndex) {
    EXPECT_TRUE(world.loadScene("PlayScene"));
    EXPECT_EQ(world.sceneName(), "PlayScene");
    EXPECT_EQ(world.sceneIndex(), 1);
    EXPECT_NE(world.findByName("Heli"), nullptr);
    EXPECT_TRUE(world.loadScene(0));
    EXPECT_EQ(world.sceneName(), "MainMenu");
    // The switch drops the objects of the scene before it within the call, with no frame run, so
    // Menu is the one object left.
    EXPECT_EQ(world.findByName("Heli"), nullptr);
    EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithALogLine) {
    world.loadScene("MainMenu");
    LogCapture log;
    EXPECT_FALSE(world.loadScene("Gameplay"));
    EXPECT_FALSE(world.loadScene(7));
    EXPECT_FALSE(world.loadScene(-1));
    EXPECT_EQ(world.loadSceneAsync("Gameplay"), nullptr);
    // One line per refusal: the unknown name asked for both ways, and the indices 7 and -1,
    // outside the valid 0 and 1.
    EXPECT_EQ(log.count("no scene"), 4);
    driver.runFrames(2);
    EXPECT_EQ(world.sceneName(), "MainMenu");
    EXPECT_NE(world.findByName("Menu"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadHoldsAtExactlyNineTenthsUntilAllowed) {
    world.loadScene("MainMenu");
    auto load = world.loadSceneAsync("PlayScene");
    ASSERT_NE(load, nullptr);
    // Cleared before any frame runs, so the load cannot switch scenes by itself once the preloads
    // are through.
    load->allowActivation = false;
    EXPECT_EQ(load->progress, 0.f);
    std::vector<float> seen;
    for (int i = 0; i < 3; ++i) {
        driver.runFrames(1);
        seen.push_back(load->progress);
    }
    EXPECT_EQ(warmed, 3);
    EXPECT_LT(seen[0], seen[1]);
    // Compared exactly, not within a tolerance, so callers may test against 0.9f itself.
    EXPECT_EQ(seen[2], 0.9f);
    driver.runFrames(20);
    EXPECT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->done);
    EXPECT_EQ(world.sceneName(), "MainMenu");

    load->allowActivation = true;
    driver.runFrames(1);
    EXPECT_TRUE(load->done);
    EXPECT_EQ(load->progress, 1.f);
    EXPECT_EQ(world.sceneName(), "PlayScene");
    EXPECT_NE(world.findByName("Heli"), nullptr);
    EXPECT_EQ(world.findByName("Menu"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadOfASceneWithoutPreloadStillPassesNineTenths) {
    auto load = world.loadSceneAsync(0);
    load->allowActivation = false;
    driver.runFrames(3);
    EXPECT_EQ(load->progress, 0.9f);
    load->allowActivation = true;
    driver.runFrames(1);
    EXPECT_TRUE(load->done);
    EXPECT_EQ(world.sceneName(), "MainMenu");
}

}  // namespace
}  // namespace ember::testing
