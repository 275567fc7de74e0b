/*
 * Runs the advert manager against the house advert provider and an analytics sink that writes JSON
 * lines, stepping time with a test driver. Most tests share a fixture: a test adjusts the house
 * settings or preferences first, calls start() to build the provider and manager, then runs time
 * forward until loads, delays or videos finish. Results are read from the provider's state, from
 * the reward handlers' counters and from the analytics file on disk. The remaining tests exercise
 * the sink, the level event names and the settings file directly.
 */
#include "game/services/ads_manager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "game/services/house_advert_provider.h"
#include "game/services/json_lines_analytics.h"
#include "game/services/level_event_name.h"

namespace ember {
namespace {

namespace fs = std::filesystem;

// Owner for reward handlers in these tests. Handlers are registered against a behaviour, so the
// tests need one that can be created and destroyed freely.
struct Shop : BehaviourOf<Shop> {
    int granted = 0;
    RewardRecord last;
};

// Returns an empty folder of its own for the running test, under the process id so that parallel
// runs don't collide. It must be called while a test is running, since the path comes from the
// current test's names.
fs::path freshFolder(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have slashes in their names, which would nest folders:
    // "Flags/InterstitialPolicy" with a case ending in "/0" becomes one folder name ending in
    // "_0".
    for (char& c : test)
        if (c == '/') c = '_';
    fs::path p =
        fs::temp_directory_path() / ("ember_ads_" + std::to_string(::getpid())) / test / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Parses one JSON document per line. A damaged or blank line makes parse throw and so fails the
// test, while a file that doesn't exist gives an empty list.
std::vector<nlohmann::json> readLines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// Members are initialised in the order declared, and that order matters: the world is configured
// with the data folder, and the driver needs the world. Both ads and provider stay null until
// start() is called.
struct Ads : ::testing::Test {
    fs::path data = freshFolder("data");
    World world{WorldConfig{data.string(), {}, nullptr}};
    TestDriver driver{world};
    HouseAdSettings house;
    std::shared_ptr<HouseAdvertProvider> provider;
    AdsManager* ads = nullptr;

    Ads() {
        // The timings are short but distinct, so tests can stop just before or just after each
        // one. A 3 s video, for example, is checked at 2.9 s and again at 3.1 s.
        house.loadSeconds = 0.5f;
        house.closeButtonDelay = 1.f;
        house.interstitialMinInterval = 0.f;  // the cap has a test of its own
        house.rewardedVideoSeconds = 3.f;
        house.rewardPlacement = "Store";
        house.rewardName = "Skin";
        house.rewardAmount = 2;
    }
    // Builds the provider from the house settings as they are now, so a test changes those
    // settings before calling this. The key and services are set in the same deferred build that
    // adds the manager, ahead of the frame that follows, so the start-up events already go to this
    // test's sink.
    AdsManager& start() {
        provider = std::make_shared<HouseAdvertProvider>(world, house);
        world.buildDeferred([&] {
            ads = &world.create("Ads").add<AdsManager>();
            ads->AppKey = "secret-app-key";
            ads->useServices(provider, std::make_shared<JsonLinesAnalytics>(world.dataDir()));
        });
        driver.runFrames(1);
        return *ads;
    }
    // Event names in the order they were written, including those the manager logs as it starts.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (auto& line : readLines(data / "analytics.jsonl")) out.push_back(line["event"]);
        return out;
    }
    Shop& shop() { return world.create("Shop").add<Shop>(); }
    // Registers a handler that counts one reward and then removes itself, so the manager has to
    // cope with its handler list changing during a call. The removal comes last because the
    // lambda's captures may not outlive it. Needs start() first, as ads is null before that.
    void listen(Shop& s) {
        ads->addRewardedVideoCallBack(s, "grant", [&s, this](const RewardRecord& r) {
            ++s.granted;
            s.last = r;
            ads->removeRewardedVideoCallBack(s, "grant");
        });
    }
};

TEST_F(Ads, StartRecordsAnalyticsSettingsAndLoadsAdverts) {
    // The capture is opened before start() so that it also sees the lines logged during start-up.
    LogCapture log;
    start();
    EXPECT_TRUE(log.contains("Enabling data collection."));
    const auto lines = readLines(data / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 5u);
    // ISO 8601 in UTC with milliseconds: 2026-12-24T19:47:11.123Z
    const auto iso = [](const std::string& t) {
        // Each d stands for one digit and every other character must match exactly, which also
        // fixes the length at 24.
        const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ";
        if (t.size() != shape.size()) return false;
        for (size_t i = 0; i < t.size(); ++i)
            if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i]))
                                : t[i] != shape[i])
                return false;
        return true;
    };
    for (auto& line : lines) {
        EXPECT_TRUE(iso(line["time"].get<std::string>())) << line;
        EXPECT_EQ(line["session"], lines[0]["session"]);
    }
    EXPECT_EQ(lines[0]["event"], "analytics_collection");
    EXPECT_EQ(lines[0]["params"]["enabled"], true);
    EXPECT_EQ(lines[1]["params"],
              (nlohmann::json{{"name", "sign_up_method"}, {"value", "Google"}}));
    EXPECT_EQ(lines[2]["params"]["seconds"], 10.0);
    EXPECT_EQ(lines[3]["params"]["seconds"], 1800.0);
    EXPECT_EQ(lines[4]["event"], "login");
    EXPECT_TRUE(provider->initialised());

    EXPECT_FALSE(provider->isInterstitialReady());
    driver.runSeconds(1.6);  // 1 s wait, then a 0.5 s load
    EXPECT_TRUE(provider->isInterstitialReady());
    EXPECT_TRUE(ads->HasRewardedVideo());
    // The app key was handed to the manager in start(); no captured log line may contain it.
    for (auto& line : log.lines()) EXPECT_EQ(line.text.find("secret-app-key"), std::string::npos);
}

TEST_F(Ads, FirstInstanceSurvivesLoadsAndCopiesRemoveThemselves) {
    AdsManager& first = start();
    EXPECT_EQ(AdsManager::Instance(world), &first);
    // The scene brings its own manager, as happens when a scene holding one is loaded again. The
    // copy has to go within a frame, and Instance must still give the first object.
    world.scenes().add("Menu", [](World& w) { w.create("Copy").add<AdsManager>(); });
    world.loadScene("Menu");
    driver.runFrames(1);
    EXPECT_EQ(world.findByName("Copy"), nullptr);
    EXPECT_EQ(AdsManager::Instance(world), &first);
}

TEST_F(Ads, EventsAreAppendedAsJsonLinesWithLevelNames) {
    start();
    ads->SetEvent("Main Menu");
    ads->SetLevelEvent("Start", 7);
    ads->SetLevelEvent("Complete", 10);
    const auto all = events();
    // Start-up has already written its own events, so only the end of the file is compared. One
    // plain event and two level events give five names, because SetLevelEvent writes both the bare
    // name and the name with its level.
    const std::vector<std::string> tail(all.end() - 5, all.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Main Menu", "Start", "Start_Level_07", "Complete",
                                              "Complete_Level_10"}));
    // An event without parameters is stored with an empty object, not null, so readers can index
    // params without a check.
    EXPECT_EQ(readLines(data / "analytics.jsonl").back()["params"], nlohmann::json::object());
}

TEST(LevelEventName, LeadingZeroBelowTenPlainFromTen) {
    EXPECT_EQ(levelEventName("Start", 7), "Start_Level_07");
    EXPECT_EQ(levelEventName("Fail", 1), "Fail_Level_01");
    EXPECT_EQ(levelEventName("Next", 9), "Next_Level_09");
    EXPECT_EQ(levelEventName("Next", 10), "Next_Level_10");
    EXPECT_EQ(levelEventName("Replay", 23), "Replay_Level_23");
}

// An empty folder name switches the sink off: logging is accepted and no file path is ever set.
TEST(JsonLinesAnalytics, WritesNothingWithoutADataFolder) {
    JsonLinesAnalytics sink("");
    sink.logEvent("Main Menu", nlohmann::json::object());
    EXPECT_TRUE(sink.filePath().empty());
}

// A null removeAds leaves the preference unset, which is a different case from storing "false".
struct InterstitialCase {
    const char* removeAds;
    bool shown;
};

class InterstitialPolicy : public Ads, public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(InterstitialPolicy, RemoveAdsTrueSuppressesInterstitials) {
    if (GetParam().removeAds) world.prefs().setString("RemoveAds", GetParam().removeAds);
    start();
    // Two seconds covers the 1 s wait and the 0.5 s load, so an advert is ready and only the
    // preference can keep it from showing.
    driver.runSeconds(2.0);
    ads->ShowInterstitial();
    EXPECT_EQ(provider->interstitialShowing(), GetParam().shown);
}

// Only the exact lower-case "true" suppresses adverts; "TRUE" counts as not set.
INSTANTIATE_TEST_SUITE_P(Flags, InterstitialPolicy,
                         ::testing::Values(InterstitialCase{nullptr, true},
                                           InterstitialCase{"false", true},
                                           InterstitialCase{"TRUE", true},
                                           InterstitialCase{"true", false}));

TEST_F(Ads, InterstitialShowsTheLoaderForTwoRealSecondsAndReloadsAfterClosing) {
    SceneObject& canvas = world.create("Canvas");
    SceneObject& loader = world.createTemplate("AdLoader");
    // An unusual position, so that the check below can tell whether the loader keeps its local
    // placement once it is parented to the canvas.
    loader.setLocalPosition(Vec3(3.f, 4.f, 0.f));
    start();
    ads->SetCanvas(&canvas);
    ads->AdLoader = &loader;
    // With no advert ready the call must not create the loader either, or it would cover the
    // screen with nothing behind it.
    ads->ShowInterstitial();  // nothing loaded yet
    EXPECT_FALSE(provider->interstitialShowing());
    EXPECT_EQ(ads->loaderObj(), nullptr);

    driver.runSeconds(2.0);
    world.time().setTimeScale(0.f);  // the loader runs on real time
    ads->ShowInterstitial();
    ASSERT_NE(ads->loaderObj(), nullptr);
    EXPECT_EQ(ads->loaderObj()->parent(), &canvas);
    EXPECT_EQ(ads->loaderObj()->localPosition(), Vec3(3.f, 4.f, 0.f));
    EXPECT_TRUE(provider->interstitialShowing());
    EXPECT_FALSE(provider->closeButtonShown());
    driver.runSeconds(1.1);
    EXPECT_TRUE(provider->closeButtonShown());
    // This brings the total to 2.1 s, just past the loader's two seconds, with the time scale
    // still at zero.
    driver.runSeconds(1.0);
    EXPECT_EQ(ads->loaderObj(), nullptr);

    provider->closeInterstitial();
    EXPECT_FALSE(provider->interstitialShowing());
    driver.runSeconds(1.6);  // 1 s, then the load
    EXPECT_TRUE(provider->isInterstitialReady());
}

// As networks do, the house provider fills no interstitial within a minute
// of the last one shown: loads finishing in that time come back unfilled.
// Once the close button shows, Escape (a pad's B) presses it.
TEST_F(Ads, InterstitialsAreCappedToOneAMinuteAndEscapeCloses) {
    // Set ahead of start(), which builds the provider from these settings.
    house.interstitialMinInterval = 60.f;
    start();
    driver.runSeconds(2.0);
    ASSERT_TRUE(provider->isInterstitialReady());
    ads->ShowInterstitial();
    ASSERT_TRUE(provider->interstitialShowing());
    driver.pressKey("escape");  // before the button shows: nothing
    driver.runFrames(2);
    EXPECT_TRUE(provider->interstitialShowing());
    driver.runSeconds(1.1);
    ASSERT_TRUE(provider->closeButtonShown());
    driver.pressKey("escape");
    driver.runFrames(2);
    EXPECT_FALSE(provider->interstitialShowing());

    // About 56 s have passed since the advert was shown, still inside the 60 s cap. The 8 s run
    // further down crosses it with enough time left for another wait and load.
    driver.runSeconds(55.0);  // loads keep finishing, unfilled
    EXPECT_FALSE(provider->isInterstitialReady());
    ads->ShowInterstitial();
    EXPECT_FALSE(provider->interstitialShowing());
    driver.runSeconds(8.0);  // past the minute, the next load fills
    EXPECT_TRUE(provider->isInterstitialReady());
}

// A fill of zero makes every load come back empty, so both show calls must do nothing, and the
// handler must neither run nor be dropped.
TEST_F(Ads, UnfilledAdvertsAreNeverAvailable) {
    house.interstitialFill = 0.f;
    house.rewardedFill = 0.f;
    start();
    Shop& s = shop();
    listen(s);
    driver.runSeconds(5.0);
    EXPECT_FALSE(ads->HasRewardedVideo());
    ads->ShowRewardedAd();
    ads->ShowInterstitial();
    EXPECT_FALSE(provider->rewardedVideoShowing());
    EXPECT_FALSE(provider->interstitialShowing());
    EXPECT_EQ(s.granted, 0);
    EXPECT_EQ(ads->rewardedVideoCallBackCount(), 1u);  // waits for a later reward
}

TEST_F(Ads, FinishedVideoGrantsTheRecordAndHandlersUnregister) {
    start();
    driver.runSeconds(1.0);
    Shop& s = shop();
    listen(s);
    ads->ShowRewardedAd();
    EXPECT_TRUE(provider->rewardedVideoShowing());
    // Showing a video uses up the loaded one, so availability drops at once and returns only after
    // the next load.
    EXPECT_FALSE(ads->HasRewardedVideo());
    driver.runSeconds(2.9);
    EXPECT_EQ(s.granted, 0);
    driver.runSeconds(0.2);
    EXPECT_FALSE(provider->rewardedVideoShowing());
    EXPECT_EQ(s.granted, 1);
    EXPECT_EQ(s.last.placementName, "Store");
    EXPECT_EQ(s.last.rewardName, "Skin");
    EXPECT_EQ(s.last.rewardAmount, 2);
    EXPECT_EQ(ads->rewardedVideoCallBackCount(), 0u);
    driver.runSeconds(1.0);
    EXPECT_TRUE(ads->HasRewardedVideo());  // the next one loaded
}

TEST_F(Ads, SkippedVideoGrantsNothing) {
    start();
    driver.runSeconds(1.0);
    Shop& s = shop();
    listen(s);
    ads->ShowRewardedAd();
    driver.runSeconds(1.0);
    provider->skipRewardedVideo();
    // Well beyond the 2 s that were left of the video, so a reward that merely arrived late would
    // be caught too.
    driver.runSeconds(5.0);
    EXPECT_FALSE(provider->rewardedVideoShowing());
    EXPECT_EQ(s.granted, 0);
    EXPECT_EQ(ads->rewardedVideoCallBackCount(), 1u);
}

// The same owner and name registered again leaves a single entry, so one video can't pay out
// twice.
TEST_F(Ads, HandlerRegisteredTwiceGrantsOnce) {
    start();
    driver.runSeconds(1.0);
    Shop& s = shop();
    listen(s);
    listen(s);
    EXPECT_EQ(ads->rewardedVideoCallBackCount(), 1u);
    ads->ShowRewardedAd();
    driver.runSeconds(3.5);
    EXPECT_EQ(s.granted, 1);
}

// A handler must never run on a behaviour that is gone.
TEST_F(Ads, HandlersOfADestroyedBehaviourAreDropped) {
    start();
    driver.runSeconds(1.0);
    Shop& gone = shop();
    // The counter lives in the test, not in the destroyed behaviour, so it can still be read
    // afterwards.
    int ran = 0;
    ads->addRewardedVideoCallBack(gone, "grant", [&ran](const RewardRecord&) { ++ran; });
    Shop& stays = shop();
    listen(stays);
    world.destroy(gone.object());
    driver.runFrames(1);
    EXPECT_EQ(ads->rewardedVideoCallBackCount(), 1u);
    ads->ShowRewardedAd();
    driver.runSeconds(3.5);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(stays.granted, 1);
}

// The throwing handler is registered first. Its exception must be caught and logged rather than
// reach the driver, and the handler after it must not run for that reward.
TEST_F(Ads, AFailingHandlerStopsTheRewardWithALogLine) {
    start();
    driver.runSeconds(1.0);
    Shop& first = shop();
    ads->addRewardedVideoCallBack(first, "grant",
                                  [](const RewardRecord&) { throw std::runtime_error("broken"); });
    Shop& second = shop();
    listen(second);
    LogCapture log;
    ads->ShowRewardedAd();
    driver.runSeconds(3.5);
    EXPECT_TRUE(log.contains("Reward not given"));
    EXPECT_EQ(second.granted, 0);
}

TEST_F(Ads, BannerAppearsOnceLoadedAndHides) {
    start();
    // The request is made before any banner has loaded. It is remembered, and the banner appears
    // after the 0.5 s load without a second call.
    ads->ShowBanner();
    EXPECT_FALSE(provider->bannerShowing());
    driver.runSeconds(0.6);
    EXPECT_TRUE(provider->bannerShowing());
    ads->HideBanner();
    EXPECT_FALSE(provider->bannerShowing());
}

TEST(AdsSettingsFile, KeyAndHouseSettingsComeFromAssets) {
    fs::path assets = freshFolder("assets");
    fs::create_directories(assets / "settings");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the world below reads it.
    std::ofstream(assets / "settings" / "ads.json")
        << R"({"appKey": "from-file", "houseAds": {"rewardedFill": 0.0, "loadSeconds": 0.25}})";
    World world{WorldConfig{{}, assets.string(), nullptr}};
    TestDriver driver{world};
    AdsManager* ads = nullptr;
    // No services are passed in here, so the manager has to take its key and house settings from
    // the file. The rewarded fill of zero shows up as no video being available, though a load
    // takes only 0.25 s.
    world.buildDeferred([&] { ads = &world.create("Ads").add<AdsManager>(); });
    driver.runSeconds(1.0);
    EXPECT_EQ(ads->AppKey, "from-file");
    EXPECT_FALSE(ads->HasRewardedVideo());
    // A missing settings file gives an empty key instead of an exception.
    const AdsSettings broken = loadAdsSettings(world, "settings/missing.json");
    EXPECT_TRUE(broken.appKey.empty());
}

}  // namespace
}  // namespace ember

namespace ember {
namespace {

// Events go on for ever; the file on disk does not grow past twice its limit.
TEST(JsonLinesAnalytics, TheFileIsRotatedAtItsLimitKeepingOneOlderFile) {
    const fs::path folder = freshFolder("analytics_rotation");
    JsonLinesAnalytics sink(folder.string());
    // A small limit makes a hundred events fill the file more than twice over, so the older file
    // has to be replaced rather than a third one added.
    sink.rotateBytes = 2000;
    for (int i = 0; i < 100; ++i) sink.logEvent("Start", {{"n", i}});
    // The extra 200 bytes leave room for the one line that may carry a file over its limit.
    EXPECT_LE(fs::file_size(folder / "analytics.jsonl"), 2000u + 200u);
    EXPECT_LE(fs::file_size(folder / "analytics.jsonl.1"), 2000u + 200u);
    EXPECT_FALSE(fs::exists(folder / "analytics.jsonl.2"));
    std::ifstream in(folder / "analytics.jsonl");
    std::string line, last;
    while (std::getline(in, line)) last = line;
    // Rotation must not lose or misplace the newest event: the last of n = 0 to 99 ends the
    // current file.
    EXPECT_EQ(nlohmann::json::parse(last)["params"]["n"], 99);
}

}  // namespace
}  // namespace ember
