#pragma once
// A small play scene for the level's tests: one helicopter with three skin
// meshes, a HUD with its panels, the three result panels, a camera switcher
// and a few level set-ups. Registered as "PlayScene" next to empty
// "MainMenu" and "MissionSelection" scenes, so panels can change scene.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "engine/platform/test_driver.h"
#include "engine/render/camera.h"
#include "engine/ui/widget.h"
#include "game/core/game_controller.h"
#include "game/frontend/base_ui.h"
#include "game/frontend/game_over_ui_controller.h"
#include "game/frontend/level_complete_ui.h"
#include "game/gameplay/heli_controller.h"
#include "game/gameplay/hose_controller.h"
#include "game/gameplay/level_meta_game_play.h"
#include "game/gameplay/scene_controller.h"
#include "game/gameplay/ui_controller.h"
#include "game/services/ads_manager.h"
#include "game/services/advert_provider.h"
#include "game/services/analytics_sink.h"
#include "game/transitions/cross_fade.h"
#include "game/transitions/screen_wipe.h"

namespace ember::testing {

class RecordingAnalytics : public AnalyticsSink {
  public:
    std::vector<std::string> events;
    void setCollectionEnabled(bool) override {}
    void setUserProperty(const std::string&, const std::string&) override {}
    void setMinimumSessionDuration(double) override {}
    void setSessionTimeout(double) override {}
    void logEvent(const std::string& name, const nlohmann::json&) override {
        if (name != AnalyticsNames::login) events.push_back(name);
    }
};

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
    void update(float) override {}
};

struct PlayScene {
    SceneController* level = nullptr;
    UIController* hud = nullptr;
    HeliController* heli = nullptr;
    HoseController* hose = nullptr;
    ParticleEmitter* water = nullptr;
    AudioSource* spray = nullptr;
    std::array<SceneObject*, 3> skins{};
    std::vector<LevelMetaGamePlay*> metas;
    Camera* intro = nullptr;
    Camera* chase = nullptr;
    CrossFade* switcher = nullptr;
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
    BaseUI* pause = nullptr;
    GameOverUIController* gameOver = nullptr;
    LevelCompleteUi* complete = nullptr;
    Text* bonus = nullptr;
    Text* timeBonus = nullptr;
    SceneObject* pauseLoading = nullptr;
};

class PlaySceneFixture {
  public:
    World world;
    TestDriver driver{world};
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<RecordingAdverts> adverts = std::make_shared<RecordingAdverts>();
    PlayScene scene;
    int playSceneBuilds = 0;

    // Scene data knobs, read by the next build.
    int levelCount = 10;
    float levelTime = 5.f;
    bool withHeliController = true;
    std::array<bool, 3> skinsActiveAtStart{true, false, true};

    PlaySceneFixture() {
        world.scenes().add("MainMenu", [](World&) {});
        world.scenes().add("MissionSelection", [](World&) {});
        world.scenes().add("PlayScene", [this](World& w) { buildPlayScene(w); });
    }

    GameController& progress() { return GameController::Instance(world); }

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

    bool isOn(SceneObject* o) const { return o && o->activeSelf(); }

  private:
    SceneObject& panel(World& w, SceneObject& parent, const char* name) {
        SceneObject& o = w.create(name, &parent);
        o.setActive(false);
        return o;
    }

    Text& text(World& w, SceneObject& parent, const char* name) {
        return w.create(name, &parent).add<Text>();
    }

    LevelMetaGamePlay& levelSetUp(World& w, int n) {
        SceneObject& root = w.create("Level" + std::to_string(n));
        root.setActive(false);
        auto& meta = root.add<LevelMetaGamePlay>();
        meta.levelTime = levelTime;
        SceneObject& pose = w.create("FirstCamPose", &root);
        pose.setPosition(Vec3(float(n), 20.f, -30.f));
        pose.setEulerAngles(Vec3(15.f, float(10 * n), 0.f));
        meta.firstcamTransform = &pose;
        SceneObject& target = w.create("Target", &root);
        target.setPosition(Vec3(100.f * float(n), 0.f, 50.f));
        meta.target = &target;
        for (int i = 0; i < 3; ++i) {
            SceneObject& fire = w.create("Fire" + std::to_string(i), &root);
            auto& emitter = fire.add<ParticleEmitter>();
            emitter.settings.looping = true;
            if (i == 0) {
                emitter.play();
            } else {
                fire.setActive(false);
            }
            meta.particles[size_t(i)] = &emitter;
        }
        return meta;
    }

    void buildHud(World& w, PlayScene& s) {
        SceneObject& canvas = w.create("Canvas");
        canvas.add<Canvas>();
        s.canvas = &canvas;
        SceneObject& hudObject = w.create("HUD", &canvas);
        s.hud = &hudObject.add<UIController>();
        s.spray = &hudObject.add<AudioSource>();
        s.spray->clip = AudioClip::fromSamples("spray", 8000, std::vector<float>(8000, 0.1f));
        s.spray->loop = true;
        UIController& hud = *s.hud;
        s.timeText = &text(w, canvas, "Time");
        s.percentText = &text(w, canvas, "Percent");
        hud.gameTime = s.timeText;
        hud.rescuedPercentage = s.percentText;
        s.touchControls = &w.create("TouchControls", &canvas);
        hud.touchControls = s.touchControls;
        for (const char* name : {"Speed", "Arrows", "ControlChooser"}) {
            SceneObject& c = w.create(name, &canvas);
            s.startControls.push_back(&c);
            hud.startControlls.push_back(&c);
        }
        s.crashHidden = &w.create("PauseButton", &canvas);
        hud.gameOverHideControls.push_back(s.crashHidden);
        s.loading = &w.create("Loading", &canvas);
        hud.loading = s.loading;
        s.tutorialRoot = &panel(w, canvas, "Tutorial");
        s.tut1 = &panel(w, *s.tutorialRoot, "Tut1");
        s.tut2 = &panel(w, *s.tutorialRoot, "Tut2");
        hud.tutorialRoot = s.tutorialRoot;
        hud.tut1 = s.tut1;
        hud.tut2 = s.tut2;
        hud.canvas = &canvas;
        buildPanels(w, s, canvas);
    }

    void buildPanels(World& w, PlayScene& s, SceneObject& canvas) {
        SceneObject& pauseUI = panel(w, canvas, "PauseUI");
        s.pause = &pauseUI.add<BaseUI>();
        s.pauseLoading = &panel(w, pauseUI, "Loading");
        s.pause->loadingScreen = s.pauseLoading;

        SceneObject& gameOverUI = panel(w, canvas, "GameOverUI");
        s.gameOver = &gameOverUI.add<GameOverUIController>();
        s.gameOver->loadingScreen = &panel(w, gameOverUI, "Loading");
        s.gameOver->canvas = &canvas;

        SceneObject& completeUI = panel(w, canvas, "LevelCompleteUI");
        s.complete = &completeUI.add<LevelCompleteUi>();
        s.complete->loadingScreen = &panel(w, completeUI, "Loading");
        s.complete->maincanvas = &canvas;
        s.bonus = &text(w, completeUI, "Bonus");
        s.timeBonus = &text(w, completeUI, "TimeBonus");
        s.complete->bonus = s.bonus;
        s.complete->timeBonus = s.timeBonus;

        s.hud->pauseUI = &pauseUI;
        s.hud->gameOverUI = &gameOverUI;
        s.hud->levelCompleteUI = &completeUI;
    }

    void buildHelicopter(World& w, PlayScene& s) {
        SceneObject& heli = w.create("Helicopter");
        heli.setTag("Heli");
        heli.add<AudioSource>();
        if (withHeliController) s.heli = &heli.add<HeliController>();
        s.hose = &heli.add<HoseController>();
        SceneObject& nozzle = w.create("Hose", &heli);
        s.water = &nozzle.add<ParticleEmitter>();
        s.hose->emiiters.push_back(s.water);
        for (int i = 0; i < 3; ++i) {
            SceneObject& skin = w.create("Skin" + std::to_string(i + 1), &heli);
            skin.setActive(skinsActiveAtStart[size_t(i)]);
            s.skins[size_t(i)] = &skin;
        }
        if (s.heli) {
            s.heli->hose = s.hose;
            SceneObject& arrow = w.create("Arrow", &heli);
            s.heli->arrow = &arrow;
            SceneObject& fire = w.create("CrashFire", &heli);
            fire.setActive(false);
            SceneObject& debris = w.create("CrashDebris", &heli);
            debris.setActive(false);
            s.heli->fireParticle = &fire;
            s.heli->destroyerParticle = &debris;
        }
    }

    void buildCameras(World& w, PlayScene& s) {
        s.intro = &w.create("IntroCamera").add<Camera>();
        s.chase = &w.create("ChaseCamera").add<Camera>();
        SceneObject& switcher = w.create("CameraSwitcher");
        s.switcher = &switcher.add<CrossFade>();
        switcher.add<ScreenWipe>();
        s.switcher->camera1 = s.intro;
        s.switcher->camera2 = s.chase;
    }

    void buildPlayScene(World& w) {
        ++playSceneBuilds;
        scene = PlayScene{};
        PlayScene& s = scene;
        buildHud(w, s);
        buildHelicopter(w, s);
        buildCameras(w, s);
        for (int n = 1; n <= levelCount; ++n) s.metas.push_back(&levelSetUp(w, n));

        SceneObject& run = w.create("SceneController");
        s.level = &run.add<SceneController>();
        s.level->cameraSwitcher = &s.switcher->object();
        s.level->firstCam = &s.intro->object();
        for (int i = 0; i < 3; ++i) s.level->player[size_t(i)] = s.skins[size_t(i)];
        s.level->uiController = s.hud;
        for (LevelMetaGamePlay* m : s.metas) s.level->levelMetas.push_back(m);
    }
};

}  // namespace ember::testing
