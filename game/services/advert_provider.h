#pragma once
// The advert service the game talks to. The built-in provider shows house
// adverts in the game's own UI; a real network plugs in behind the same calls.
#include <string>

#include "game/services/reward_record.h"

namespace ember {

// What the provider reports back; the ads manager subscribes while active.
class AdvertEvents {
  public:
    virtual ~AdvertEvents() = default;
    virtual void onInterstitialLoadFailed() = 0;
    virtual void onInterstitialShown() = 0;
    virtual void onInterstitialClosed() = 0;
    virtual void onRewardedVideoRewarded(const RewardRecord& reward) = 0;
};

enum class BannerPosition { bottom, top };

class AdvertProvider {
  public:
    virtual ~AdvertProvider() = default;

    // The key is a credential: providers must never log it.
    virtual void init(const std::string& appKey) = 0;
    // Null unsubscribes.
    virtual void setEvents(AdvertEvents* events) = 0;

    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual void showInterstitial() = 0;

    virtual void loadBanner(BannerPosition position) = 0;
    virtual void displayBanner() = 0;
    virtual void hideBanner() = 0;

    virtual bool isRewardedVideoAvailable() const = 0;
    virtual void showRewardedVideo() = 0;

    // True while an interstitial or a rewarded video fills the screen.
    virtual bool coversScreen() const = 0;

    // Advances loading and the adverts on screen, in real seconds: adverts
    // run on while the game is paused.
    virtual void update(float realSeconds) = 0;
};

}  // namespace ember
