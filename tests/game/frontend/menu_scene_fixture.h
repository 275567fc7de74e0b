#pragma once
// The shipped front-end scenes on a headless world, built by the game's own
// scene builders, with an ads service whose adverts and analytics the test
// sees, and helpers that press on-screen buttons at their centre the way a
// finger does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/audio_system_impl.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/test_driver.h"
#include "engine/render/image_decoder.h"
#include "engine/ui/widget.h"
#include "game/core/game_controller.h"
#include "game/crosspromo/more_game_data.h"
#include "game/scenes/game_scenes.h"
#include "game/services/ads_manager.h"
#include "game/services/advert_provider.h"
#include "game/services/analytics_sink.h"
#include "support/recording_analytics.h"

namespace ember::testing {

// Adverts that are always ready; a rewarded video plays until the test
// grants it (or never, when the player closes it).
class MenuAdverts : public AdvertProvider {
  public:
    std::vector<std::string> calls;
    int videosShown = 0;
    void init(const std::string&) override {}
    void setEvents(AdvertEvents* e) override { events_ = e; }
    void loadInterstitial() override {}
    bool isInterstitialReady() const override { return true; }
    void showInterstitial() override { calls.push_back("interstitial"); }
    void loadBanner(BannerPosition) override {}
    void displayBanner() override { calls.push_back("showBanner"); }
    void hideBanner() override { calls.push_back("hideBanner"); }
    bool isRewardedVideoAvailable() const override { return true; }
    void showRewardedVideo() override { ++videosShown; }
    bool coversScreen() const override { return false; }
    void update(float) override {}
    void grant() {
        if (events_) events_->onRewardedVideoRewarded({"DefaultRewardedVideo", "Reward", 1});
    }
    int count(const std::string& call) const {
        return int(std::count(calls.begin(), calls.end(), call));
    }

  private:
    AdvertEvents* events_ = nullptr;
};

inline WorldConfig menuWorldConfig() {
    WorldConfig c;
    c.assetsDir = std::string(EMBER_SOURCE_DIR) + "/assets";
    return c;
}

class MenuSceneFixture {
  public:
    World world{menuWorldConfig()};
    TestDriver driver{world};
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<MenuAdverts> adverts = std::make_shared<MenuAdverts>();

    explicit MenuSceneFixture(bool withAds = true) {
        registerGameScenes(world);
        if (withAds) {
            // The first ads service lives on; the scenes' own copies remove themselves.
            world.buildDeferred([&] {
                SceneObject& o = world.create("AdsManager");
                o.setTag("Admob");
                o.add<AdsManager>().useServices(adverts, analytics);
                world.keepAcrossLoads(o);
            });
        }
    }

    GameController& progress() { return GameController::Instance(world); }

    // Loads a scene and runs its first frames.
    void open(const std::string& scene) {
        world.loadScene(scene);
        driver.runFrames(2);
        ASSERT_EQ(world.sceneName(), scene);
    }

    // The menu's catalogue and its pictures arrive from download threads, at a
    // moment of their own, and what they bring on screen (the promotion card,
    // "Featured game", the banner) can take a tap meant for something else.
    // A test that is not about them opens the menu once they have all arrived.
    void settleDownloads() {
        MoreGameData* catalogue = MoreGameData::Instance(world);
        ASSERT_TRUE(catalogue);
        ASSERT_TRUE(driver.runUntil(
            [&] {
                auto* http = world.findSubsystem<HttpClient>();
                auto* decoder = world.findSubsystem<ImageDecoder>();
                return catalogue->downloadFinished() && http && http->inFlight() == 0 && decoder &&
                       decoder->pending() == 0;
            },
            20'000'000));
        driver.runFrames(2);
    }

    void openSettled(const std::string& scene) {
        open(scene);
        settleDownloads();
    }

    // The first object of that name, active or not.
    SceneObject* object(const std::string& name) const {
        for (const auto& o : world.objects())
            if (o->name() == name && !o->destroyPending()) return o.get();
        return nullptr;
    }
    bool shown(const std::string& name) const {
        SceneObject* o = object(name);
        return o && o->activeInHierarchy();
    }
    Button* button(const std::string& name) const {
        SceneObject* o = object(name);
        return o ? o->get<Button>() : nullptr;
    }
    std::string text(const std::string& name) const {
        SceneObject* o = object(name);
        const Text* t = o ? o->getInChildren<Text>(true) : nullptr;
        return t ? t->text : std::string("<no text>");
    }

    // A finger down and up at the button's centre, whatever lies on top,
    // and one frame more for what the click switched on to start.
    void press(const std::string& name) {
        Button* b = button(name);
        ASSERT_NE(b, nullptr) << name;
        const Vec4 r = b->screenRect();
        driver.tap({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
        driver.runFrames(3);
    }

    // Button clicks started since the last call (every one-shot counts).
    int soundsStarted() {
        auto* audio = world.findSubsystem<AudioSystem>();
        if (!audio) return 0;
        const uint64_t now = audio->impl().nextSerial;
        const int started = int(now - lastSerial_);
        lastSerial_ = now;
        return started;
    }

  private:
    uint64_t lastSerial_ = 1;
};

}  // namespace ember::testing
