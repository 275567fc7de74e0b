#pragma once
// The built-in advert provider: house adverts inside the game's own UI, on a
// canvas of their own that survives scene loads, so they work on any screen.
//  - interstitial: a full-screen card whose close button appears after a
//    delay; once it shows, Escape (a gamepad's B) presses it too. None fills
//    within interstitialMinInterval real seconds of the last one shown;
//  - banner: a strip along the bottom (or top) of the screen;
//  - rewarded video: a full-screen panel counting down, with a skip button;
//    finishing grants the reward, skipping grants nothing.
// Every load takes loadSeconds and fills with the configured chance, so tests
// can make adverts unavailable.
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/services/ads_settings.h"
#include "game/services/advert_provider.h"

namespace ember {

class Text;
class Texture;
class World;

class HouseAdvertProvider : public AdvertProvider {
  public:
    HouseAdvertProvider(World& world, HouseAdSettings settings);
    ~HouseAdvertProvider() override;
    HouseAdvertProvider(const HouseAdvertProvider&) = delete;
    HouseAdvertProvider& operator=(const HouseAdvertProvider&) = delete;

    void init(const std::string& appKey) override;
    void setEvents(AdvertEvents* events) override { events_ = events; }

    void loadInterstitial() override;
    bool isInterstitialReady() const override { return interstitial_.state == Load::ready; }
    void showInterstitial() override;

    void loadBanner(BannerPosition position) override;
    void displayBanner() override;
    void hideBanner() override;

    bool isRewardedVideoAvailable() const override { return rewarded_.state == Load::ready; }
    void showRewardedVideo() override;

    bool coversScreen() const override { return interstitialShowing() || rewardedVideoShowing(); }

    void update(float realSeconds) override;

    // What the advert buttons do.
    void closeInterstitial();
    void skipRewardedVideo();

    bool initialised() const { return initialised_; }
    bool interstitialShowing() const { return shown(interstitialCard_); }
    bool closeButtonShown() const { return shown(closeButton_); }
    bool bannerShowing() const { return shown(bannerStrip_); }
    bool rewardedVideoShowing() const { return shown(rewardedPanel_); }
    SceneObject* canvasObject() const { return root_.get(); }

  private:
    enum class Load { none, loading, ready, failed };
    struct Slot {
        Load state = Load::none;
        float remaining = 0.f;
    };

    void startLoad(Slot& slot);
    // True when a load finished this update; state tells how it went.
    bool advanceLoad(Slot& slot, float fill, float dt);
    void advanceInterstitial(float dt);
    void advanceRewardedVideo(float dt);
    void finishRewardedVideo();
    void updateBannerVisibility();
    SceneObject& ensureUi();
    static bool shown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }
    std::shared_ptr<const Texture> artwork();

    World& world_;
    HouseAdSettings settings_;
    AdvertEvents* events_ = nullptr;
    bool initialised_ = false;

    Slot interstitial_, banner_, rewarded_;
    BannerPosition bannerPosition_ = BannerPosition::bottom;
    bool bannerWanted_ = false;
    float closeButtonIn_ = 0.f;
    float sinceInterstitial_ = 0.f;  // real seconds since the last one showed
    bool interstitialShownOnce_ = false;
    float rewardedLeft_ = 0.f;

    Ref<SceneObject> root_;
    Ref<SceneObject> interstitialCard_;
    Ref<SceneObject> closeButton_;
    Ref<SceneObject> bannerStrip_;
    Ref<SceneObject> rewardedPanel_;
    Ref<Text> countdownText_;
    std::shared_ptr<const Texture> artwork_;
    bool artworkTried_ = false;
};

}  // namespace ember
