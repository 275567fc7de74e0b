/*
 * Checks which sky a loaded scene ends up with: the look of the selected mission if it has one,
 * otherwise the top colour from the world settings. A second test covers the defaults returned
 * when the mission file can't be read.
 */
#include "game/scenes/mission_looks.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "engine/render/sky.h"
#include "game/core/game_controller.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/world_settings.h"

namespace ember {
namespace {

// The shipped play scene and the level screen before it take the selected
// mission's sky; a mission without one keeps the landscape's sky.
TEST(MissionLooks, ThePlaySceneAndTheLevelScreenShowTheSelectedMissionsSky) {
    const std::string assets = std::string(EMBER_SOURCE_DIR) + "/assets";
    const std::vector<MissionLook> looks = loadMissionLooks(assets + "/levels/missions.json");
    ASSERT_EQ(looks.size(), 3u);
    ASSERT_FALSE(looks[0].sky.has_value());
    // Mission 1 has no sky and mission 3 has one, so the loop below covers both the fallback and
    // the override.
    ASSERT_TRUE(looks[2].sky.has_value());
    const WorldSettings day = loadWorldSettings(assets + "/world/world.json");

    for (const char* scene : {"PlayScene", "LevelSelection"})
        for (int mission : {1, 3}) {
            SCOPED_TRACE(std::string(scene) + " " + std::to_string(mission));
            WorldConfig config;
            config.assetsDir = assets;
            World world(std::move(config));
            TestDriver driver(world);
            registerGameScenes(world);
            // The selection has to be in place before loadScene, because the sky is settled while
            // the scene loads.
            GameController::Instance(world).SelectedMission = mission;
            world.loadScene(scene);
            driver.runFrames(1);
            const Sky* sky = world.findFirst<Sky>();
            ASSERT_NE(sky, nullptr);
            const Vec3 expected = mission == 1 ? day.skyTop : looks[2].sky->skyTop;
            EXPECT_EQ(sky->top, expected);
        }
}

TEST(MissionLooks, AMissingFileGivesThreePlainMissions) {
    const std::vector<MissionLook> looks = loadMissionLooks("/nonexistent/missions.json");
    ASSERT_EQ(looks.size(), 3u);
    EXPECT_EQ(looks[1].name, "Mission 2");
    EXPECT_FALSE(looks[1].sky.has_value());
    // Mission 7 is past the end and gets the last entry. Comparing addresses shows that it is a
    // reference into looks, not a copy.
    EXPECT_EQ(&missionLook(looks, 7), &looks[2]);
}

}  // namespace
}  // namespace ember
