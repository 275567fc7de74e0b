#pragma once
// What a designer tunes about adverts, read from an assets/ JSON file
// (settings/ads.json). The app key is a credential: it is never logged.
#include <string>

namespace ember {

class World;

struct HouseAdSettings {
    float loadSeconds = 1.5f;      // how long a load takes
    float interstitialFill = 1.f;  // chance in [0, 1] that a load succeeds
    float bannerFill = 1.f;
    float rewardedFill = 1.f;
    float closeButtonDelay = 2.f;  // seconds before the interstitial can be closed
    // No interstitial fills within this many real seconds of the last one
    // shown, as advert networks cap how often a player sees one.
    float interstitialMinInterval = 60.f;
    // The adverts' picture: a shot of the game's own play scene (assets/).
    std::string artwork = "ads/artwork.png";
    float rewardedVideoSeconds = 5.f;  // countdown of a rewarded video
    std::string rewardPlacement = "DefaultRewardedVideo";
    std::string rewardName = "Reward";
    int rewardAmount = 1;
};

struct AdsSettings {
    std::string appKey;
    HouseAdSettings house;
};

// Missing file or fields keep the defaults; a broken file is logged (without
// its contents) and ignored.
AdsSettings loadAdsSettings(const World& world, const std::string& relativePath);

}  // namespace ember
