// The shipped data files read cleanly, and the effect presets say what the
// scene builds.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/widget.h"
#include "game/scenes/effect_presets.h"
#include "game/scenes/helicopter_model.h"
#include "game/scenes/hud_builder.h"
#include "game/scenes/hud_layout.h"
#include "game/scenes/level_layouts.h"
#include "game/scenes/props.h"
#include "game/scenes/world_settings.h"

namespace ember::testing {
namespace {

std::string shipped(const char* relative) {
    return std::string(EMBER_SOURCE_DIR) + "/assets/" + relative;
}

// The capture opens before the first load and is checked after the last, so a line logged by any
// of the five loaders fails the test.
TEST(ShippedData, EveryFileReadsWithoutAWarning) {
    LogCapture log;
    const EffectPresets effects = loadEffectPresets(shipped("effects/effects.json"));
    EXPECT_EQ(loadLevelLayouts(shipped("levels/levels.json")).size(), 10u);
    EXPECT_EQ(loadSkins(shipped("skins/skins.json")).skins.size(), 3u);
    loadWorldSettings(shipped("world/world.json"));
    const props::Looks looks = props::loadLooks(shipped("world/props.json"));
    // Every building a level sets on fire has its look.
    for (const LevelLayout& l : loadLevelLayouts(shipped("levels/levels.json")))
        EXPECT_TRUE(looks.sites.contains(l.fireKind)) << l.name;
    EXPECT_EQ(looks.houseWalls.size(), 4u);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    // The full fire burns hardest; the hose's drops collide, so fires count them.
    EXPECT_GT(effects.fire[0].flames.rate, effects.fire[1].flames.rate);
    EXPECT_GT(effects.fire[1].flames.rate, effects.fire[2].flames.rate);
    EXPECT_TRUE(effects.hoseWater.collides);
    EXPECT_EQ(effects.hoseStreams.size(), 2u);
}

TEST(ShippedData, TheHudLayoutPlacesEveryWidgetTheHudHas) {
    // The scene builder fills hud by reference, and it runs inside loadScene, so hud holds nothing
    // to check until that call returns.
    World world;
    HudParts hud;
    world.scenes().add(
        "Hud", [&](World& w) { hud = buildHud(w, HudLayout::load(shipped("hud/hud.json"))); });
    LogCapture log;
    world.loadScene("Hud");
    // Info lines are allowed here, since loading a scene may log them; a warning or an error fails
    // with its own text.
    for (const LogLine& l : log.lines()) EXPECT_EQ(l.level, LogLevel::info) << l.text;
    ASSERT_TRUE(hud.fire);
    const Image& fire = *hud.fire->object().get<Image>();
    EXPECT_EQ(fire.size, Vec2(140.f));
    EXPECT_EQ(fire.anchorMin, Vec2(1.f));
}

TEST(ShippedData, AWidgetMissingFromTheLayoutIsAnErrorNamingIt) {
    const std::string path = ::testing::TempDir() + "/ember_hud_partial.json";
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the layout is loaded.
    std::ofstream(path) << R"({"widgets": {"Fire": {"anchor": "bottomRight", "size": [10, 10]}}})";
    LogCapture log;
    const HudLayout layout = HudLayout::load(path);
    EXPECT_EQ(layout.rect("Fire").size, Vec2(10.f));
    EXPECT_EQ(layout.rect("Pause").anchor, Vec2(0.5f));
    // Asks for the missing widget a second time: the count of 1 below shows that the error is
    // logged once, not at every lookup.
    layout.rect("Pause");
    EXPECT_EQ(log.count("'widgets.Pause' is missing"), 1);
}

TEST(ShippedData, RulesTheGameFixesAreCheckedAgainstTheData) {
    const std::string folder = ::testing::TempDir();
    const std::string levels = folder + "/ember_levels_short.json";
    // Two levels where ten are needed: the given ones keep their places and the rest are filled
    // in, so index 2 gets the one-based name "Level 3".
    std::ofstream(levels) << R"({"levels": [{"name": "Only"}, {"name": "Two"}]})";
    const std::string skins = folder + "/ember_skins_long.json";
    // One skin too many: the list is cut to three, so "Fourth" is dropped.
    std::ofstream(skins) << R"({"skins": [{}, {}, {}, {"name": "Fourth"}]})";
    LogCapture log;
    const auto layouts = loadLevelLayouts(levels);
    ASSERT_EQ(layouts.size(), 10u);
    EXPECT_EQ(layouts[1].name, "Two");
    EXPECT_EQ(layouts[2].name, "Level 3");
    EXPECT_TRUE(log.contains("'levels' holds 2 level set-ups; a mission has 10"));
    EXPECT_EQ(loadSkins(skins).skins.size(), 3u);
    EXPECT_TRUE(log.contains("'skins' holds 4 skins; the store has 3"));
    // A wrong count is logged as an error, while an out-of-range number only gives a warning.
    for (const LogLine& l : log.lines()) EXPECT_EQ(l.level, LogLevel::error);
}

}  // namespace
}  // namespace ember::testing
