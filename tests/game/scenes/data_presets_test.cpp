// The shipped data files read cleanly, and the effect presets say what the
// scene builds.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "game/scenes/effect_presets.h"
#include "game/scenes/helicopter_model.h"
#include "game/scenes/level_layouts.h"
#include "game/scenes/world_settings.h"

namespace ember::testing {
namespace {

std::string shipped(const char* relative) {
    return std::string(EMBER_SOURCE_DIR) + "/assets/" + relative;
}

TEST(ShippedData, EveryFileReadsWithoutAWarning) {
    LogCapture log;
    const EffectPresets effects = loadEffectPresets(shipped("effects/effects.json"));
    EXPECT_EQ(loadLevelLayouts(shipped("levels/levels.json")).size(), 10u);
    EXPECT_EQ(loadSkins(shipped("skins/skins.json")).skins.size(), 3u);
    loadWorldSettings(shipped("world/world.json"));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    // The full fire burns hardest; the hose's drops collide, so fires count them.
    EXPECT_GT(effects.fire[0].flames.rate, effects.fire[1].flames.rate);
    EXPECT_GT(effects.fire[1].flames.rate, effects.fire[2].flames.rate);
    EXPECT_TRUE(effects.hoseWater.collides);
    EXPECT_EQ(effects.hoseStreams.size(), 2u);
}

TEST(ShippedData, RulesTheGameFixesAreCheckedAgainstTheData) {
    const std::string folder = ::testing::TempDir();
    const std::string levels = folder + "/ember_levels_short.json";
    std::ofstream(levels) << R"({"levels": [{"name": "Only"}, {"name": "Two"}]})";
    const std::string skins = folder + "/ember_skins_long.json";
    std::ofstream(skins) << R"({"skins": [{}, {}, {}, {"name": "Fourth"}]})";
    LogCapture log;
    const auto layouts = loadLevelLayouts(levels);
    ASSERT_EQ(layouts.size(), 10u);
    EXPECT_EQ(layouts[1].name, "Two");
    EXPECT_EQ(layouts[2].name, "Level 3");
    EXPECT_TRUE(log.contains("'levels' holds 2 level set-ups; a mission has 10"));
    EXPECT_EQ(loadSkins(skins).skins.size(), 3u);
    EXPECT_TRUE(log.contains("'skins' holds 4 skins; the store has 3"));
    for (const LogLine& l : log.lines()) EXPECT_EQ(l.level, LogLevel::error);
}

}  // namespace
}  // namespace ember::testing
