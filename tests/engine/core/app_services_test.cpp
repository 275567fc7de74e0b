// Device services: the address allow-list and the seeded random integers.
#include "engine/core/app_services.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace ember::testing {
namespace {

struct UrlCase {
    const char* url;
    bool opens;
};

class OpenUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrl, OnlyAllowedSchemesOpen) {
    AppServices app;
    LogCapture log;
    EXPECT_EQ(app.openUrl(GetParam().url), GetParam().opens);
    // A refused address must not be recorded as opened, and either outcome writes exactly one log
    // line, differing in level.
    EXPECT_EQ(app.openedUrls().size(), GetParam().opens ? 1u : 0u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, GetParam().opens ? LogLevel::info : LogLevel::warning);
}

// Besides plain schemes, these pin down the edges: upper case is accepted, a scheme with nothing
// after it is not, spaces and line breaks are refused, and "xhttps" shows that the scheme must
// match from its first letter.
INSTANTIATE_TEST_SUITE_P(
    Core, OpenUrl,
    ::testing::Values(UrlCase{"https://play.google.com/store/apps/details?id=io.emberpatrol.game",
                              true},
                      UrlCase{"http://example.com/privacy", true},
                      UrlCase{"market://details?id=io.emberpatrol.game", true},
                      UrlCase{"itms-apps://itunes.apple.com/app/id1", true},
                      UrlCase{"HTTPS://example.com", true}, UrlCase{"file:///etc/passwd", false},
                      UrlCase{"javascript:alert(1)", false}, UrlCase{"https://", false},
                      UrlCase{"", false}, UrlCase{"https://example.com/a b", false},
                      UrlCase{"https://example.com/\n--flag", false},
                      UrlCase{"ftp://example.com", false}, UrlCase{"xhttps://example.com", false}));

TEST(AppServices, NamesTheProduct) {
    AppServices app;
    EXPECT_EQ(app.packageId(), "io.emberpatrol.game");
    EXPECT_EQ(app.productName(), "Ember Patrol");
    // Quitting only sets a request that can be read back; the test carries on after it.
    app.quit();
    EXPECT_TRUE(app.quitRequested());
    app.keepScreenAwake(true);
    EXPECT_TRUE(app.screenKeptAwake());
    int released = 0;
    app.addAssetReleaser([&] { ++released; });
    // Runs the registered callbacks before returning, so the counter can be read straight away.
    app.releaseUnusedAssets();
    EXPECT_EQ(released, 1);
}

TEST(AppServices, RandomIntegersCoverTheHalfOpenRangeAndFollowTheSeed) {
    AppServices app;
    app.seed(7);
    std::vector<int> counts(3, 0);
    std::vector<int> first;
    for (int i = 0; i < 3000; ++i) {
        const int v = app.randomInt(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        // Shifts the values 2, 3 and 4 to indices 0, 1 and 2.
        ++counts[v - 2];
        if (i < 20) first.push_back(v);
    }
    // An even spread gives about 1000 each, so 800 leaves ample room for chance.
    for (int c : counts) EXPECT_GT(c, 800);
    // The same seed must replay the first 20 values in order.
    app.seed(7);
    for (int v : first) EXPECT_EQ(app.randomInt(2, 5), v);
    // An empty or reversed range gives back its lower bound.
    EXPECT_EQ(app.randomInt(4, 4), 4);
    EXPECT_EQ(app.randomInt(4, 1), 4);
    EXPECT_EQ(app.randomInt(-3, -2), -3);
}

}  // namespace
}  // namespace ember::testing
