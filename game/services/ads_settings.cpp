#include "game/services/ads_settings.h"

#include "engine/core/data_file.h"
#include "engine/core/world.h"

namespace ember {

AdsSettings loadAdsSettings(const World& world, const std::string& relativePath) {
    AdsSettings settings;
    // The reader names the file and field on a fault but never logs what a
    // field holds beyond a bare number, so the app key stays out of the log.
    const DataNode root = DataFile::load(world.assetPath(relativePath)).root();
    settings.appKey = root.text("appKey", settings.appKey);
    const DataNode h = root.object("houseAds");
    HouseAdSettings& house = settings.house;
    house.loadSeconds = h.number("loadSeconds", house.loadSeconds, 0.f, 600.f);
    house.interstitialFill = h.number("interstitialFill", house.interstitialFill, 0.f, 1.f);
    house.bannerFill = h.number("bannerFill", house.bannerFill, 0.f, 1.f);
    house.rewardedFill = h.number("rewardedFill", house.rewardedFill, 0.f, 1.f);
    house.closeButtonDelay = h.number("closeButtonDelay", house.closeButtonDelay, 0.f, 60.f);
    house.interstitialMinInterval =
        h.number("interstitialMinInterval", house.interstitialMinInterval, 0.f, 86400.f);
    house.artwork = h.text("artwork", house.artwork);
    house.rewardedVideoSeconds =
        h.number("rewardedVideoSeconds", house.rewardedVideoSeconds, 0.f, 600.f);
    house.rewardPlacement = h.text("rewardPlacement", house.rewardPlacement);
    house.rewardName = h.text("rewardName", house.rewardName);
    house.rewardAmount = h.integer("rewardAmount", house.rewardAmount, 0, 1000000);
    return settings;
}

}  // namespace ember
