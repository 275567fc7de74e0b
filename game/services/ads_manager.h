#pragma once
// The one place through which the game shows adverts (banner, interstitial,
// rewarded video) and logs analytics events. Callers check Instance() first
// and skip the call when there is none.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/services/ads_settings.h"
#include "game/services/advert_provider.h"
#include "game/services/analytics_sink.h"
#include "game/services/reward_record.h"

namespace ember {

class AudioSource;

using OnRewardedVideoCallBack = std::function<void(const RewardRecord&)>;

class AdsManager : public BehaviourOf<AdsManager>, private AdvertEvents {
  public:
    AdsManager();
    AdsManager(const AdsManager& other);
    std::string_view typeName() const override { return "AdsManager"; }

    // The single live instance, or null.
    static AdsManager* Instance(World& world);

    // Editor-set. An empty key is taken from the settings file.
    std::string AppKey;
    std::string settingsFile = "settings/ads.json";
    Ref<SceneObject> CanvasObj;
    // Template of the loading overlay shown while an interstitial starts.
    Ref<SceneObject> AdLoader;

    void SetEvent(const std::string& EventName);
    // The plain event, then "<name>_Level_0<n>" (or "_Level_<n>" from 10).
    void SetLevelEvent(const std::string& EventName, int level);
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial(bool isSceneSwitch = false);
    void ShowRewardedAd();
    bool HasRewardedVideo() const;
    void SetCanvas(SceneObject* _parent);
    SceneObject* GetCanvas() const;

    // Handlers belong to a behaviour and are dropped when it is destroyed.
    // A handler is registered once per owner and name.
    void addRewardedVideoCallBack(Behaviour& owner, std::string name,
                                  OnRewardedVideoCallBack handler);
    void removeRewardedVideoCallBack(const Behaviour& owner, std::string_view name);
    size_t rewardedVideoCallBackCount();

    // Services other than the built-in ones; call before the object is live.
    void useServices(std::shared_ptr<AdvertProvider> adverts,
                     std::shared_ptr<AnalyticsSink> analytics);
    AdvertProvider* adverts() const { return adverts_.get(); }
    AnalyticsSink* analytics() const { return analytics_.get(); }
    SceneObject* loaderObj() const { return LoaderObj.get(); }

    void onCreate() override;
    void onActivate() override;
    void onStart() override;
    void onUpdate() override;
    void onDeactivate() override;
    void onDestroy() override;

  private:
    struct Statics {
        Ref<AdsManager> instance;
    };
    struct Handler {
        Ref<Behaviour> owner;
        std::string name;
        OnRewardedVideoCallBack run;
    };

    void onInterstitialLoadFailed() override;
    void onInterstitialShown() override;
    void onInterstitialClosed() override;
    void onRewardedVideoRewarded(const RewardRecord& reward) override;

    bool isInstance() const;
    void createServices();
    void startAnalytics();
    void pruneHandlers();
    Routine loadInterstitialAfter(double seconds);
    Routine dropLoaderAfter(double seconds);
    void holdGameUnderAdvert();
    void releaseGame();

    Ref<SceneObject> LoaderObj;
    std::vector<Handler> onRewardedVideoCallBack;
    std::shared_ptr<AdvertProvider> adverts_;
    std::shared_ptr<AnalyticsSink> analytics_;
    bool subscribed_ = false;
    // While an advert covers the screen: the time scale to go back to, and
    // the sounds this service paused.
    bool holding_ = false;
    float resumeTimeScale_ = 1.f;
    std::vector<Ref<AudioSource>> heldSounds_;
};

}  // namespace ember
