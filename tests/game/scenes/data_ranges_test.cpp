// Every number a data file gives has a range: a value outside it is clamped
// with a warning that names the file and the field, and the play scene
// still builds and plays on values a designer never meant.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "game/gameplay/scene_controller.h"
#include "game/scenes/effect_presets.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/helicopter_model.h"
#include "game/scenes/level_layouts.h"
#include "game/scenes/world_settings.h"

namespace ember {
namespace {

namespace fs = std::filesystem;

// Returns an empty folder of its own for each name. Clearing it first matters because a run that
// stopped early may have left files behind.
fs::path scratch(const std::string& name) {
    const fs::path p = fs::path(::testing::TempDir()) / ("ember_ranges_" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// One bad data file and what must come of it: json is written to a file called file, clamped loads
// that path and tells whether the value was brought into range, and field must then appear in the
// log. The name also serves as the scratch folder's and the test's name, so it must be unique and
// made of letters and digits.
struct OutOfRange {
    const char* name;
    const char* file;
    std::string json;
    const char* field;  // as the warning names it
    std::function<bool(const std::string& path)> clamped;
};

class DataRanges : public ::testing::TestWithParam<OutOfRange> {};

TEST_P(DataRanges, AreClampedWithAWarningNamingTheFileAndField) {
    const OutOfRange& c = GetParam();
    const fs::path path = scratch(c.name) / c.file;
    std::ofstream(path) << c.json;
    LogCapture log;
    // This call does the loading, so it has to come after the capture opens and before the log is
    // searched.
    EXPECT_TRUE(c.clamped(path.string()));
    // The quotes on both sides make the field match whole: 'levels[0].hurdles' is not satisfied by
    // a warning about 'levels[0].hurdles[0].height'.
    EXPECT_TRUE(log.contains(path.string() + ": '" + c.field + "'")) << c.field;
}

// Builds the text of a levels file with one level holding n hurdles, set out in rows of 100 so
// that no two share a spot: hurdle 250 stands at (50, 2).
std::string hurdles(int n) {
    nlohmann::json level = {{"name", "Many"}, {"hurdles", nlohmann::json::array()}};
    for (int i = 0; i < n; ++i)
        level["hurdles"].push_back({{"kind", "tower"}, {"at", {i % 100, i / 100}}, {"height", 20}});
    // The braces around level make a one-element array, so the result reads {"levels": [level]},
    // the shape the loader expects.
    return nlohmann::json{{"levels", {level}}}.dump();
}

// Most cases expect a fixed limit, such as 5000 trees for 2147483647 or 64 hurdles for 3000. The
// fog case depends on another field instead: an end of 100 must be moved past the start of 300.
// The level cases ask the loader for one level, to match their one-entry lists.
INSTANTIATE_TEST_SUITE_P(
    Game, DataRanges,
    ::testing::Values(
        OutOfRange{"TreesNearIntMax", "world.json", R"({"forest": {"trees": 2147483647}})",
                   "forest.trees",
                   [](const std::string& p) { return loadWorldSettings(p).trees == 5000; }},
        OutOfRange{"FlatHills", "world.json", R"({"terrain": {"hillScale": 0}})",
                   "terrain.hillScale",
                   [](const std::string& p) { return loadWorldSettings(p).hillScale == 1.f; }},
        OutOfRange{"NegativeRadius", "world.json", R"({"town": {"radius": -40}})", "town.radius",
                   [](const std::string& p) { return loadWorldSettings(p).townRadius == 0.f; }},
        OutOfRange{
            "HugeHelipad", "world.json", R"({"helipad": {"size": [1e30, 0.6, 14]}})",
            "helipad.size[0]",
            [](const std::string& p) { return loadWorldSettings(p).helipadSize.x == 100.f; }},
        OutOfRange{"FogEndsBeforeItStarts", "world.json", R"({"fog": {"start": 300, "end": 100}})",
                   "fog.end",
                   [](const std::string& p) { return loadWorldSettings(p).fogEnd > 300.f; }},
        OutOfRange{
            "EndlessMinutes", "levels.json", R"({"levels": [{"timeMinutes": 1e30}]})",
            "levels[0].timeMinutes",
            [](const std::string& p) { return loadLevelLayouts(p, 1)[0].timeMinutes == 1440.f; }},
        OutOfRange{
            "HurdlesByTheMillion", "levels.json", hurdles(3000), "levels[0].hurdles",
            [](const std::string& p) { return loadLevelLayouts(p, 1)[0].hurdles.size() == 64; }},
        OutOfRange{"SkyHighHurdle", "levels.json",
                   R"({"levels": [{"hurdles": [{"kind": "tower", "height": 1e30}]}]})",
                   "levels[0].hurdles[0].height",
                   [](const std::string& p) {
                       return loadLevelLayouts(p, 1)[0].hurdles[0].height == 200.f;
                   }},
        OutOfRange{"HoseSpeed", "effects.json", R"({"hose": {"water": {"startSpeed": 1e30}}})",
                   "hose.water.startSpeed",
                   [](const std::string& p) {
                       return loadEffectPresets(p).hoseWater.startSpeed == 200.f;
                   }},
        OutOfRange{"HeavyHelicopter", "skins.json", R"({"flight": {"mass": 1e30}})", "flight.mass",
                   [](const std::string& p) { return loadSkins(p).flight.mass == 100000.f; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A number no double holds is a broken file, not a crash at start.
TEST(DataRanges, ANumberTooLargeToReadKeepsTheDefaults) {
    // A double ends near 1.8e308, so 1e400 cannot be read at all. The message is therefore about
    // the whole file and names no field, and the tree count is compared with a default-constructed
    // WorldSettings rather than with a limit.
    const fs::path path = scratch("overflow") / "world.json";
    std::ofstream(path) << R"({"forest": {"trees": 1e400}})";
    LogCapture log;
    EXPECT_EQ(loadWorldSettings(path.string()).trees, WorldSettings{}.trees);
    EXPECT_TRUE(log.contains(path.string() + ": holds a number too large to read"));
}

// The shipped play scene over the worst of the above: it builds in
// reasonable time (bounded counts), its ground is finite, and the hose
// sprays without the water running away.
TEST(DataRanges, ThePlaySceneBuildsAndPlaysOnWildValues) {
    // The patches below are made to this copy, so the shipped assets stay as they are for the
    // other tests.
    const fs::path assets = scratch("assets");
    fs::copy(fs::path(EMBER_SOURCE_DIR) / "assets", assets,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Reads, changes and rewrites one file. The input stream is a temporary that closes after
    // parsing, before the output stream truncates the same file.
    auto patch = [&](const char* file, const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json doc = nlohmann::json::parse(std::ifstream(assets / file));
        change(doc);
        std::ofstream(assets / file) << doc.dump();
    };
    patch("world/world.json", [](nlohmann::json& d) {
        d["forest"]["trees"] = 2147483647;
        // Still below 2147483647, so it fits an int and is a matter for the range check, not for
        // the reading of the number.
        d["town"]["houses"] = 2000000000;
        d["terrain"]["hillScale"] = 0;
        d["terrain"]["lakeRadius"] = -5;
    });
    patch("effects/effects.json",
          [](nlohmann::json& d) { d["hose"]["water"]["startSpeed"] = 1e30; });
    patch("levels/levels.json", [](nlohmann::json& d) {
        // Takes just the hurdle list out of the generated text, so the level keeps its other
        // shipped fields.
        d["levels"][0]["hurdles"] = nlohmann::json::parse(hurdles(100000))["levels"][0]["hurdles"];
        d["levels"][0]["timeMinutes"] = 1e30;
    });

    // Opened before the world exists, so warnings are caught whenever the scene reads its files.
    LogCapture log;
    WorldConfig config;
    config.assetsDir = assets.string();
    World world(std::move(config));
    TestDriver driver(world);
    registerGameScenes(world);
    world.prefs().setInt("tut2", 1);
    world.loadScene("PlayScene");
    // Gives the level time to start before the keys go down; they then stay held for the four
    // seconds that follow.
    driver.runSeconds(6.0);
    driver.holdKey("f");  // the hose on
    driver.holdKey("w");  // and up
    driver.runSeconds(4.0);
    // The seven fields patched above, each of which must have been reported: a value that was
    // clamped silently fails here.
    for (const char* field :
         {"forest.trees", "town.houses", "terrain.hillScale", "terrain.lakeRadius",
          "hose.water.startSpeed", "levels[0].hurdles", "levels[0].timeMinutes"})
        EXPECT_TRUE(log.contains(std::string("'") + field + "'")) << field;
    const SceneObject* heli = world.findWithTag("Heli");
    ASSERT_NE(heli, nullptr);
    const Vec3 p = heli->position();
    // An infinite or undefined height anywhere in the ground or the flight would spread into the
    // position, and isfinite rejects both.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    const SceneController* level = world.findFirst<SceneController>();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->gameStarted());
    // The limit is 1440 minutes, which is 86400 seconds, so the patched 1e30 minutes must not have
    // reached the level's clock.
    EXPECT_LE(level->totalTime, 1440.f * 60.f);
    fs::remove_all(assets);
}

}  // namespace
}  // namespace ember
