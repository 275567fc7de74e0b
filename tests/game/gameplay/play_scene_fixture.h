#pragma once
// The shipped play scene for the level's tests: the real scene builders on
// a copy of the shipped assets/ (so a test may shorten the levels' time),
// with the parts a test needs found in the built scene. Every shipped scene
// is registered, so the result panels change scene as they do in the game.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "engine/platform/test_driver.h"
#include "engine/render/camera.h"
#include "engine/ui/widget.h"
#include "game/core/game_controller.h"
#include "game/core/sound_controller.h"
#include "game/frontend/base_ui.h"
#include "game/frontend/game_over_ui_controller.h"
#include "game/frontend/level_complete_ui.h"
#include "game/gameplay/follow_target_camera.h"
#include "game/gameplay/heli_controller.h"
#include "game/gameplay/hose_controller.h"
#include "game/gameplay/level_meta_game_play.h"
#include "game/gameplay/scene_controller.h"
#include "game/gameplay/ui_controller.h"
#include "game/gameplay/vehicle_settings.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/play_scene.h"
#include "game/services/ads_manager.h"
#include "game/services/advert_provider.h"
#include "game/services/analytics_sink.h"
#include "game/transitions/cross_fade.h"
#include "game/transitions/screen_wipe.h"
#include "support/recording_analytics.h"

namespace ember::testing {

class RecordingAdverts : public AdvertProvider {
  public:
    std::vector<std::string> calls;
    void init(const std::string&) override {}
    void setEvents(AdvertEvents*) override {}
    void loadInterstitial() override {}
    bool isInterstitialReady() const override { return true; }
    void showInterstitial() override { calls.push_back("interstitial"); }
    void loadBanner(BannerPosition) override {}
    void displayBanner() override { calls.push_back("showBanner"); }
    void hideBanner() override { calls.push_back("hideBanner"); }
    bool isRewardedVideoAvailable() const override { return false; }
    void showRewardedVideo() override {}
    bool coversScreen() const override { return false; }
    void update(float) override {}
};

// The parts of a built play scene that tests look at or press.
struct PlayScene {
    SceneController* level = nullptr;
    UIController* hud = nullptr;
    HeliController* heli = nullptr;
    SceneObject* helicopter = nullptr;  // the one that flies
    HoseController* hose = nullptr;
    ParticleEmitter* water = nullptr;
    AudioSource* spray = nullptr;
    std::array<SceneObject*, 3> skins{};
    std::vector<LevelMetaGamePlay*> metas;
    Camera* intro = nullptr;
    Camera* chase = nullptr;
    CrossFade* switcher = nullptr;
    FollowTargetCamera* follow = nullptr;
    Text* timeText = nullptr;
    Text* percentText = nullptr;
    std::vector<SceneObject*> startControls;
    SceneObject* crashHidden = nullptr;
    SceneObject* loading = nullptr;
    SceneObject* tutorialRoot = nullptr;
    SceneObject* tut1 = nullptr;
    SceneObject* tut2 = nullptr;
    SceneObject* touchControls = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* chooser = nullptr;
    VehicleSettings* vehicleSettings = nullptr;
    BaseUI* pause = nullptr;
    GameOverUIController* gameOver = nullptr;
    LevelCompleteUi* complete = nullptr;
    Text* bonus = nullptr;
    Text* timeBonus = nullptr;
    SceneObject* pauseLoading = nullptr;

    // A HUD button by its path under the canvas ("TouchControls/Fire").
    Button* button(std::string_view path) const {
        SceneObject* o = canvas ? canvas->find(path) : nullptr;
        return o ? o->get<Button>() : nullptr;
    }
};

inline std::filesystem::path shippedAssets() {
    return std::filesystem::path(EMBER_SOURCE_DIR) / "assets";
}

// A copy of the shipped assets for one test, so it may change a file.
inline std::string assetsCopy() {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const fs::path to = fs::path(::testing::TempDir()) / ("ember_assets_" + name);
    fs::remove_all(to);
    fs::copy(shippedAssets(), to, fs::copy_options::recursive);
    return to.string();
}

class PlaySceneFixture {
  public:
    const std::string assets = assetsCopy();
    World world{WorldConfig{{}, assets, nullptr}};
    TestDriver driver{world};
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<RecordingAdverts> adverts = std::make_shared<RecordingAdverts>();
    PlayScene scene;
    int playSceneBuilds = 0;

    // Minutes on every level's clock instead of the shipped ones; read by
    // the next build.
    float levelTime = 0.f;

    PlaySceneFixture() {
        registerGameScenes(world);
        world.scenes().add("PlayScene", [this](World& w) {
            ++playSceneBuilds;
            if (levelTime > 0.f) setLevelTimes(levelTime);
            buildPlayScene(w);
            scene = partsOf(w);
        });
    }
    ~PlaySceneFixture() { std::filesystem::remove_all(assets); }

    GameController& progress() { return GameController::Instance(world); }

    // The recording services stand in for the shipped ones (the scene's own
    // copy then removes itself).
    void addAds() {
        world.buildDeferred([&] {
            SceneObject& o = world.create("AdsManager");
            o.add<AdsManager>().useServices(adverts, analytics);
        });
    }

    // Selects a level and loads the play scene (outside a frame: at once).
    void play(int level, int mission = 1) {
        progress().SelectedMission = mission;
        progress().SelectedLevel = level;
        world.loadScene("PlayScene");
    }

    // Runs frames until `seconds` of game time have passed since the scene
    // was loaded (the scene's first frame starts the clock at load time).
    void runUntilGameTime(double seconds) {
        driver.runUntil([&] { return world.time().gameTime() >= seconds - 1e-9; }, 1000000);
    }

    // Taps a button on the screen where a player's finger would, and lets
    // the press and the release through.
    void press(Button* button) {
        ASSERT_TRUE(button);
        driver.runFrames(1);  // laid out
        const Vec4 r = button->screenRect();
        driver.tap({r.x + r.z * 0.5f, r.y + r.w * 0.5f}, 7);
        driver.runFrames(2);
    }

    bool isOn(SceneObject* o) const { return o && o->activeSelf(); }

  private:
    void setLevelTimes(float minutes) {
        const std::string path = assets + "/levels/levels.json";
        nlohmann::json doc = nlohmann::json::parse(std::ifstream(path));
        for (auto& level : doc["levels"]) level["timeMinutes"] = minutes;
        std::ofstream(path) << doc.dump(2);
    }

    static PlayScene partsOf(World& w) {
        PlayScene s;
        for (const auto& o : w.objects()) {
            if (o->destroyPending()) continue;
            if (!s.level) s.level = o->get<SceneController>();
            if (!s.hud) s.hud = o->get<UIController>();
            if (!s.heli) s.heli = o->get<HeliController>();
            if (!s.follow) s.follow = o->get<FollowTargetCamera>();
            if (!s.vehicleSettings) s.vehicleSettings = o->get<VehicleSettings>();
        }
        SceneController& level = *s.level;
        for (auto& m : level.levelMetas) s.metas.push_back(m.get());
        for (size_t i = 0; i < 3; ++i) s.skins[i] = level.player[i].get();
        if (s.heli) {
            s.helicopter = &s.heli->object();
            s.hose = s.helicopter->get<HoseController>();
            s.water = s.hose->emiiters[0].get();
        }
        s.switcher = level.cameraSwitcher->get<CrossFade>();
        s.intro = s.switcher->camera1.get();
        s.chase = s.switcher->camera2.get();
        UIController& hud = *s.hud;
        s.canvas = hud.canvas.get();
        s.spray = hud.object().get<AudioSource>();
        s.timeText = hud.gameTime.get();
        s.percentText = hud.rescuedPercentage.get();
        for (auto& c : hud.startControlls) s.startControls.push_back(c.get());
        s.crashHidden = hud.gameOverHideControls[1].get();
        s.loading = hud.loading.get();
        s.tutorialRoot = hud.tutorialRoot.get();
        s.tut1 = hud.tut1.get();
        s.tut2 = hud.tut2.get();
        s.touchControls = hud.touchControls.get();
        s.chooser = s.vehicleSettings ? &s.vehicleSettings->object() : nullptr;
        s.pause = hud.pauseUI->get<BaseUI>();
        s.pauseLoading = s.pause->loadingScreen.get();
        s.gameOver = hud.gameOverUI->get<GameOverUIController>();
        s.complete = hud.levelCompleteUI->get<LevelCompleteUi>();
        s.bonus = s.complete->bonus.get();
        s.timeBonus = s.complete->timeBonus.get();
        return s;
    }
};

}  // namespace ember::testing
