/*
 * Checks the timed parts of the front end: the Loading component's text, bar and advert, the
 * fade-in of an element, and the splash sequence. Loading runs in LoadingWorld, where empty scenes
 * with ten preload steps make progress visible frame by frame. The splash runs on the shipped
 * scene and is sampled at chosen moments of game time.
 */
#include "engine/ui/widget.h"
#include "game/frontend/loading.h"
#include "game/frontend/menu_scene_fixture.h"
#include "game/frontend/splash.h"

namespace ember {
namespace {

using testing::MenuSceneFixture;

TEST(LoadingText, PercentToTwoDecimalsWithoutTrailingZeros) {
    // 0.33333 is cut to two decimals as 33.33, 0.125 loses one zero to give 12.5, and 0.9 loses
    // the decimal point as well.
    const std::pair<float, const char*> table[] = {{0.5333f, "53.33 %"}, {0.9f, "90 %"},
                                                   {0.f, "0 %"},         {1.f, "100 %"},
                                                   {0.125f, "12.5 %"},   {0.33333f, "33.33 %"}};
    for (auto [progress, shown] : table)
        EXPECT_EQ(Loading::percentText(progress), shown) << progress;
}

// A bare world with two scenes that take ten preload steps each.
struct LoadingWorld {
    // Declared before the driver, which is built from it and, as members go in reverse order, is
    // destroyed before it.
    World world;
    TestDriver driver{world};
    std::shared_ptr<testing::MenuAdverts> adverts = std::make_shared<testing::MenuAdverts>();
    // These three point at objects the world owns; the constructor's deferred build fills them in.
    Loading* loading = nullptr;
    Image* bar = nullptr;
    Text* percent = nullptr;

    // firstScene: the loading screen sits in the first scene of the build.
    explicit LoadingWorld(bool firstScene = false) {
        auto slow = [](const char* name) {
            SceneEntry e{name, [](World&) {}, {}};
            for (int i = 0; i < 10; ++i) e.preload.push_back([](World&) {});
            return e;
        };
        // The order of add() decides which scene is first in the build. With Boot ahead, Start is
        // second and Loading waits for LoadScene(); without it, Loading sets off for MainMenu by
        // itself.
        if (!firstScene) world.scenes().add(slow("Boot"));
        world.scenes().add(slow("Start"));
        world.scenes().add(slow("Gameplay"));
        world.scenes().add(slow("MainMenu"));
        world.loadScene("Start");
        driver.runFrames(1);
        world.buildDeferred([&] {
            SceneObject& ads = world.create("AdsManager");
            ads.add<AdsManager>().useServices(adverts,
                                              std::make_shared<testing::RecordingAnalytics>());
            world.keepAcrossLoads(ads);
            SceneObject& host = world.create("Loading");
            // Bar and Percent are children of this object. It has to outlive the scene change,
            // because the tests still read them in the frame the new scene arrives.
            world.keepAcrossLoads(host);
            loading = &host.add<Loading>();
            bar = &world.create("Bar", &host).add<Image>();
            percent = &world.create("Percent", &host).add<Text>();
            loading->LoadingFiller = Ref<Image>(bar);
            loading->LoadingPercentage = Ref<Text>(percent);
        });
        // Gives Loading its first frame; in the first scene its operation must exist by the end of
        // it.
        driver.runFrames(1);
    }
};

// The interstitial is asked for once, on the first frame past half-way, and
// only for a scene named "Gameplay"; activation is allowed at exactly 0.9.
TEST(Loading, InterstitialPastHalfWayOnlyForGameplay) {
    for (const char* scene : {"Gameplay", "MainMenu"}) {
        SCOPED_TRACE(scene);
        // A new world for each scene, so the advert count starts at zero.
        LoadingWorld w;
        w.loading->LoadScene(scene);
        EXPECT_EQ(w.loading->ShowAds, std::string(scene) == "Gameplay");
        // What the screen showed in the frame each interstitial was asked for.
        std::vector<std::string> shownAtAdvert;
        std::vector<std::string> shown;
        w.driver.runUntil(
            [&] {
                const SceneLoad* op = w.loading->operation();
                if (shown.empty() || shown.back() != w.percent->text)
                    shown.push_back(w.percent->text);
                // Text, bar and permission to activate must change in the same frame: any text
                // other than "90 %" requires activation to be still held back.
                if (w.percent->text == "90 %") {
                    EXPECT_TRUE(op->allowActivation);
                    EXPECT_EQ(w.bar->fillAmount, 0.9f);
                } else {
                    EXPECT_FALSE(op->allowActivation) << w.percent->text;
                }
                // Notes the text whenever the advert count has grown, so a second request would
                // add a second entry and fail the comparison below.
                if (int(shownAtAdvert.size()) < w.adverts->count("interstitial"))
                    shownAtAdvert.push_back(w.percent->text);
                return w.world.sceneName() == scene;
            },
            200);
        EXPECT_EQ(w.world.sceneName(), scene);
        EXPECT_NE(std::find(shown.begin(), shown.end(), "90 %"), shown.end());
        EXPECT_GE(shown.size(), 8u) << "the bar should move over the preload steps";
        if (std::string(scene) == "Gameplay") {
            // Ten steps share the 0.9 before activation, 0.09 each: five give 45 %, six give 54 %,
            // the first value past half-way.
            EXPECT_EQ(shownAtAdvert, std::vector<std::string>{"54 %"});
        } else {
            EXPECT_TRUE(shownAtAdvert.empty());
        }
    }
}

TEST(Loading, IdleOutsideTheFirstSceneUntilAsked) {
    LoadingWorld w;
    // Loads through the world and not through Loading, which is kept across the change and must
    // not start an operation of its own.
    w.world.loadScene("MainMenu");
    w.driver.runFrames(5);
    EXPECT_EQ(w.loading->operation(), nullptr);
    EXPECT_EQ(w.world.sceneName(), "MainMenu");
}

TEST(Loading, InTheFirstSceneLoadsTheMainMenuByItself) {
    LoadingWorld w(true);
    ASSERT_NE(w.loading->operation(), nullptr);
    w.driver.runUntil([&] { return w.world.sceneName() == "MainMenu"; }, 100);
    EXPECT_EQ(w.world.sceneName(), "MainMenu");
}

TEST(FadeIn, AnElementWithAlphaZeroStaysAndItsRoutineEndsAtOnce) {
    World world;
    TestDriver driver(world);
    SceneObject& o = world.create("Hint");
    Text& t = o.add<Text>();
    t.colour = Vec4(1.f, 1.f, 1.f, 0.f);
    auto& fade = o.add<FadeInController>();
    // Off before the first frame, so the count taken next does not include the fade's routine. The
    // same count after enabling it shows that the routine has ended.
    fade.setEnabled(false);
    driver.runFrames(1);
    const size_t before = world.routineCount();
    fade.setEnabled(true);
    driver.runFrames(2);
    EXPECT_EQ(t.colour.a, 0.f);
    EXPECT_EQ(world.routineCount(), before);
}

// The shipped splash: black for 1 s, the overlay clears over the next 2 s
// while the logo grows, the tagline fades in from 4 s, "MainMenu" at 6 s.
TEST(Splash, SequenceTimingsOnTheShippedScene) {
    MenuSceneFixture f;
    f.open("Splash");
    const Image* black = f.object("FadeOut")->get<Image>();
    const Text* tagline = f.object("Tagline")->get<Text>();
    const ScaleTween* grow = f.object("Logo")->get<ScaleTween>();
    const double start = f.world.time().gameTime();
    // Takes moments counted from `start`, not durations, so calls must go forward in time. The
    // small tolerance absorbs rounding in the summed frame times.
    auto runTo = [&](double t) {
        f.driver.runUntil([&] { return f.world.time().gameTime() - start >= t - 1e-6; }, 100000);
    };
    runTo(0.9);
    EXPECT_EQ(black->colour.a, 1.f);
    EXPECT_FALSE(grow->enabled());
    runTo(2.0);
    EXPECT_TRUE(grow->enabled());
    // Half-way through the clearing from 1 s to 3 s, so alpha is near 0.5. The margin equals 0.1 s
    // of that fade and covers the frames open() ran before `start` was taken.
    EXPECT_NEAR(black->colour.a, 0.5f, 0.05f);
    runTo(3.1);
    EXPECT_EQ(black->colour.a, 0.f);
    EXPECT_EQ(tagline->colour.a, 1.f) << "not faded yet: keeps its scene colour";
    runTo(4.05);
    // The fade begins by dropping the tagline from its scene alpha of 1 to nearly nothing, then
    // brings it back to 1.
    EXPECT_LT(tagline->colour.a, 0.1f);
    runTo(5.3);
    EXPECT_EQ(tagline->colour.a, 1.f);
    EXPECT_EQ(f.world.sceneName(), "Splash");
    runTo(6.1);
    EXPECT_EQ(f.world.sceneName(), "MainMenu");
}

}  // namespace
}  // namespace ember
