// Whatever stands where a data file should be, the game says which file it
// could not read, keeps the defaults and goes on: every shipped scene is
// built over an assets folder in which every data file is broken one way,
// and the play scene still starts its level.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "game/crosspromo/more_games_ui.h"
#include "game/gameplay/scene_controller.h"
#include "game/scenes/game_scenes.h"

namespace ember {
namespace {

namespace fs = std::filesystem;

struct Breakage {
    const char* name;
    std::function<void(const fs::path&)> apply;
};

class UnreadableDataFiles : public ::testing::TestWithParam<Breakage> {};

std::vector<fs::path> dataFiles(const fs::path& assets) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(assets))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    return files;
}

TEST_P(UnreadableDataFiles, AreNamedInTheLogAndThePlaySceneStillRuns) {
    const fs::path assets =
        fs::path(::testing::TempDir()) / (std::string("ember_broken_assets_") + GetParam().name);
    fs::remove_all(assets);
    fs::copy(fs::path(EMBER_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    const std::vector<fs::path> files = dataFiles(assets);
    ASSERT_GE(files.size(), 4u);
    for (const fs::path& f : files) {
        fs::remove(f);
        GetParam().apply(f);
    }

    LogCapture log;
    WorldConfig config;
    config.assetsDir = assets.string();
    World world(std::move(config));
    TestDriver driver(world);
    registerGameScenes(world);
    for (int i = 0; i < world.scenes().count(); ++i) {
        if (world.scenes().at(i)->name == "PlayScene") continue;
        world.loadScene(world.scenes().at(i)->name);
        driver.runSeconds(2.0);
    }
    world.loadScene("PlayScene");
    driver.runFrames(1);
    // The cross-promotion catalogue reads its settings in whichever scene
    // carries it (the main menu); here it joins the play scene.
    addMoreGameData(world);
    driver.runSeconds(8.0);
    for (const fs::path& f : files)
        EXPECT_TRUE(log.contains(f.string() + ": cannot be opened")) << f;
    const SceneController* level = world.findFirst<SceneController>();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->gameStarted());
    fs::remove_all(assets);
}

INSTANTIATE_TEST_SUITE_P(
    Game, UnreadableDataFiles,
    ::testing::Values(
        Breakage{"Folder", [](const fs::path& p) { fs::create_directory(p); }},
        Breakage{"Fifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }},
        Breakage{"Device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        Breakage{"DanglingLink", [](const fs::path& p) { fs::create_symlink("nowhere.json", p); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ember
