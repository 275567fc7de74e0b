/*
 * Drives one background scene load at a time. Both LoadScene overloads end in begin, which stores
 * the load and holds back its activation; onUpdate then polls the progress each frame, fills the
 * bar and the text, and lets the scene in. Until begin has stored a load, onUpdate does nothing.
 */
#include "game/frontend/loading.h"

#include <cmath>
#include <cstdio>

#include "engine/core/scenes.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/ads_manager.h"

namespace ember {

std::string Loading::percentText(float progress) {
    const float percent = progress * 100.f;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", double(std::round(percent * 100.f) / 100.f));
    std::string out = buffer;
    // 0.5 is printed as "50.00", loses its zeros to become "50." and then its point, giving "50
    // %". The search for a point keeps the loop from eating the zeros of a whole number.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    return out + " %";
}

void Loading::onStart() {
    if (world().sceneIndex() == 0) LoadScene("MainMenu");
}

void Loading::LoadScene(const std::string& SceneName) {
    begin(world().loadSceneAsync(SceneName), SceneName);
}

void Loading::LoadScene(int SceneIndex) {
    const SceneEntry* entry = world().scenes().at(SceneIndex);
    begin(world().loadSceneAsync(SceneIndex), entry ? entry->name : std::string());
}

void Loading::begin(std::shared_ptr<SceneLoad> load, const std::string& sceneName) {
    // Overwrites whatever ShowAds held before, so only a load of "Gameplay" asks for an
    // interstitial.
    ShowAds = sceneName == "Gameplay";
    asynchOperation = std::move(load);
    if (asynchOperation) asynchOperation->allowActivation = false;
}

void Loading::onUpdate() {
    if (!asynchOperation) return;
    const float progress = asynchOperation->progress;
    if (Image* filler = LoadingFiller.get()) filler->fillAmount = progress;
    if (progress > 0.5f && ShowAds) {
        if (AdsManager* ads = AdsManager::Instance(world())) ads->ShowInterstitial(false);
        // Cleared even without an ads manager, so the request is not tried again on later frames.
        ShowAds = false;
    }
    if (progress == 0.9f) asynchOperation->allowActivation = true;
    if (Text* t = LoadingPercentage.get()) t->text = percentText(progress);
}

}  // namespace ember
