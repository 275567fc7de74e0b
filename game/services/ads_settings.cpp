#include "game/services/ads_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace ember {
namespace {

template <class T>
void readField(const nlohmann::json& from, const char* name, T& into) {
    auto it = from.find(name);
    if (it == from.end()) return;
    try {
        into = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        logWarning("ads settings: '", name, "' has the wrong type; keeping the default");
    }
}

float fillRate(float v) {
    return clamp(v, 0.f, 1.f);
}

}  // namespace

AdsSettings loadAdsSettings(const World& world, const std::string& relativePath) {
    AdsSettings settings;
    const std::string path = world.assetPath(relativePath);
    std::ifstream file(path);
    if (!file) return settings;
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(file);
    } catch (const nlohmann::json::exception&) {
        // The file holds the app key: say where, never what.
        logWarning("ads settings '", path, "' is not valid JSON; using the defaults");
        return settings;
    }
    if (!root.is_object()) return settings;
    readField(root, "appKey", settings.appKey);
    if (auto house = root.find("houseAds"); house != root.end() && house->is_object()) {
        HouseAdSettings& h = settings.house;
        readField(*house, "loadSeconds", h.loadSeconds);
        readField(*house, "interstitialFill", h.interstitialFill);
        readField(*house, "bannerFill", h.bannerFill);
        readField(*house, "rewardedFill", h.rewardedFill);
        readField(*house, "closeButtonDelay", h.closeButtonDelay);
        readField(*house, "rewardedVideoSeconds", h.rewardedVideoSeconds);
        readField(*house, "rewardPlacement", h.rewardPlacement);
        readField(*house, "rewardName", h.rewardName);
        readField(*house, "rewardAmount", h.rewardAmount);
        h.interstitialFill = fillRate(h.interstitialFill);
        h.bannerFill = fillRate(h.bannerFill);
        h.rewardedFill = fillRate(h.rewardedFill);
    }
    return settings;
}

}  // namespace ember
