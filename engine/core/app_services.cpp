/*
 * Checks and records requests before handing them to the platform hooks, and draws random numbers
 * from one seeded generator, so the order of draws decides what each caller gets.
 */
#include "engine/core/app_services.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/log.h"

namespace ember {

bool AppServices::isAllowedUrl(const std::string& url) {
    static const char* const schemes[] = {"https://", "http://", "market://", "itms-apps://"};
    // Schemes are case-insensitive; everything after them goes to a launcher
    // unchanged, so spaces and control characters are refused outright.
    auto sameLetters = [](char lower, char c) { return std::tolower((unsigned char)c) == lower; };
    for (const char* scheme : schemes) {
        const std::string_view s(scheme);
        // The size test refuses a bare scheme and also keeps equal from reading past the end of
        // url.
        if (url.size() > s.size() && std::equal(s.begin(), s.end(), url.begin(), sameLetters)) {
            return std::none_of(url.begin(), url.end(),
                                [](char c) { return (unsigned char)c <= 0x20 || c == 0x7f; });
        }
    }
    return false;
}

bool AppServices::openUrl(const std::string& url) {
    if (!isAllowedUrl(url)) {
        logWarning("openUrl: refused '", url,
                   "' (only http, https, market and itms-apps addresses open)");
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
    // Releasers run in the order they were added and must not add another, which could invalidate
    // this loop.
    for (auto& release : releasers_) release();
}

int AppServices::randomInt(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: randomInt(1, 7) rolls 1 to 6. An empty
    // range returns earlier without using up a draw.
    std::uniform_int_distribution<int> pick(min, max - 1);
    return pick(random_);
}

float AppServices::randomFloat(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> pick(min, max);
    return pick(random_);
}

}  // namespace ember
