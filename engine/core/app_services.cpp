#include "engine/core/app_services.h"

#include <algorithm>

#include "engine/core/log.h"

namespace ember {

bool AppServices::isAllowedUrl(const std::string& url) {
    static const char* const schemes[] = {"https://", "http://", "market://", "itms-apps://"};
    for (const char* scheme : schemes) {
        const std::string s(scheme);
        if (url.size() > s.size() && url.compare(0, s.size(), s) == 0) {
            // No control characters or spaces: the address goes to a launcher.
            return std::none_of(url.begin(), url.end(),
                                [](char c) { return (unsigned char)c <= 0x20 || c == 0x7f; });
        }
    }
    return false;
}

bool AppServices::openUrl(const std::string& url) {
    if (!isAllowedUrl(url)) {
        logWarning("openUrl: refused '", url, "' (only http, https, market and itms-apps addresses open)");
        return false;
    }
    logInfo("openUrl: ", url);
    opened_.push_back(url);
    launchUrl(url);
    return true;
}

void AppServices::keepScreenAwake(bool awake) {
    keepAwake_ = awake;
    applyKeepAwake(awake);
}

void AppServices::releaseUnusedAssets() {
    for (auto& release : releasers_) release();
}

int AppServices::randomInt(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> pick(min, max - 1);
    return pick(random_);
}

float AppServices::randomFloat(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> pick(min, max);
    return pick(random_);
}

}  // namespace ember
