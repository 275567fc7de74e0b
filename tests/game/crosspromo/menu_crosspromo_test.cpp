// The shipped main menu with the shipped sample catalogue: the promotion
// slot, the more-games panel and the interstitial overlay, pressed the way a
// player presses them.
#include <gtest/gtest.h>

#include "engine/net/http_client.h"
#include "engine/render/image_decoder.h"
#include "game/crosspromo/more_game_data.h"
#include "game/crosspromo/more_games_loading.h"
#include "game/crosspromo/more_games_main_menu.h"
#include "game/crosspromo/more_games_shelf.h"
#include "game/frontend/menu_navigation.h"
#include "tests/game/frontend/menu_scene_fixture.h"

namespace ember {
namespace {

using testing::MenuSceneFixture;

const std::string kDetails = "https://play.google.com/store/apps/details?id=";

struct MenuCrossPromo : ::testing::Test {
    MenuSceneFixture f;
    MoreGameData* catalogue = nullptr;

    // Each test begins with the sample catalogue fully loaded, so its icons and counts can be
    // checked without a further wait for downloads.
    void SetUp() override {
        f.open("MainMenu");
        catalogue = MoreGameData::Instance(f.world);
        ASSERT_TRUE(catalogue);
        ASSERT_TRUE(f.driver.runUntil(
            [&] {
                // Both subsystems are looked up again on every poll because either may not exist
                // yet. A missing decoder keeps the wait going, since the sample's pictures have to
                // pass through it; an absent one would otherwise look like an idle one.
                auto* http = f.world.findSubsystem<HttpClient>();
                auto* decoder = f.world.findSubsystem<ImageDecoder>();
                return catalogue->downloadFinished() && http && http->inFlight() == 0 && decoder &&
                       decoder->pending() == 0;
            },
            20'000'000));
        f.driver.runFrames(2);
    }
    // Presses the middle of the button's screen rectangle: x 100, y 40, width 200, height 60 gives
    // the point (200, 70). The press goes through the driver and not straight to the button, so a
    // panel lying on top can take it. The checks on covered menus depend on that.
    void tap(Button& b) {
        const Vec4 r = b.screenRect();
        f.driver.tap({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
        f.driver.runFrames(3);
    }
    const std::vector<std::string>& opened() { return f.world.app().openedUrls(); }
};

TEST_F(MenuCrossPromo, SlotShowsOneSampleGameAndOpensItsOwnPage) {
    SceneObject* slot = f.object("PromotionSlot");
    ASSERT_TRUE(slot);
    auto* view = slot->get<MoreGames_MainMenu>();
    ASSERT_TRUE(view);
    ASSERT_FALSE(view->gamesList.empty());
    MoreGamesList& shown = *view->gamesList[size_t(view->currentRandomGame)];
    EXPECT_TRUE(shown.object().activeInHierarchy());
    EXPECT_NE(shown.title->text.find("(sample)"), std::string::npos);
    ASSERT_TRUE(shown.icon->sprite);
    // The slot's own button builds the page address from the bundle id, while the entry's button
    // below opens the path stored in its data. Comparing the whole list here also proves that one
    // press opened one page.
    tap(*slot->find("Download")->get<Button>());
    EXPECT_EQ(opened(), std::vector<std::string>{kDetails + shown.myData->bundleId});
    tap(*shown.Download);
    EXPECT_EQ(opened().back(), shown.myData->path);
}

TEST_F(MenuCrossPromo, MoreGamesPanelShowsEveryGameAndClosesByButtonOrKey) {
    f.press("MoreGames");
    ASSERT_TRUE(f.shown("MoreGamesPanel"));
    auto* shelf = f.object("MoreGamesPanel")->getInChildren<MoreGamesShelf>();
    auto* featured = f.object("MoreGamesPanel")->getInChildren<MoreGames_Loading>();
    ASSERT_TRUE(shelf && featured);
    // The panel is shown before its featured game has data, so the title, splash and stars can be
    // read only after this wait.
    ASSERT_TRUE(f.driver.runUntil([&] { return featured->myData.has_value(); }, 100));
    // The sample lists four games, and the one that is this game gets no item.
    EXPECT_EQ(shelf->items.size(), 3u);
    EXPECT_NE(featured->title->text.find("(sample)"), std::string::npos);
    ASSERT_TRUE(featured->splash->overrideSprite);
    EXPECT_LT(featured->stars->fillAmount, 1.f);  // no sample has full marks
    tap(*featured->download);
    // The count must hold before the first element is read, hence ASSERT and not EXPECT.
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], featured->myData->downnloadLink);
    // The panel covers the menu: its buttons do not take the press.
    tap(*f.button("Play"));
    tap(*f.button("FeaturedGame"));
    EXPECT_EQ(f.world.sceneName(), "MainMenu");
    EXPECT_FALSE(catalogue->IsIntertitial);
    f.press("MoreGamesBack");
    EXPECT_FALSE(f.shown("MoreGamesPanel"));
    f.press("MoreGames");
    ASSERT_TRUE(f.shown("MoreGamesPanel"));
    f.driver.pressKey("escape");
    f.driver.runFrames(3);
    EXPECT_FALSE(f.shown("MoreGamesPanel"));
}

// The placed interstitials still in the scene.
int placedInterstitials(const MenuSceneFixture& f) {
    int n = 0;
    // An object marked for destruction can still be in the world's list, so it is left out of the
    // count. The comparison adds 1 or 0.
    for (const auto& o : f.world.objects())
        n += o->name() == "MoreGamesInterstitialBottom" && !o->destroyPending();
    return n;
}

TEST_F(MenuCrossPromo, FeaturedGameOpensAFilledInterstitialThatOpensItsOwnGame) {
    f.press("FeaturedGame");
    SceneObject* overlay = catalogue->tempInterstitial.get();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->parent(), f.object("MainMenuCanvas"));
    auto* view = overlay->getInChildren<MoreGames_Loading>();
    ASSERT_TRUE(f.driver.runUntil([&] { return view->myData.has_value(); }, 100));
    // The index is kept now, so the later checks still refer to the game on this card even if
    // gameIndex moves on.
    const size_t shown = size_t(catalogue->gameIndex);
    EXPECT_EQ(view->title->text, catalogue->GameName[shown]);
    EXPECT_NE(view->title->text.find("(sample)"), std::string::npos);
    EXPECT_TRUE(view->icon->overrideSprite && view->splash->overrideSprite);
    EXPECT_LT(view->stars->fillAmount, 1.f);
    // The card covers the menu: its buttons do not take the press.
    tap(*f.button("FeaturedGame"));
    // The tap above tests the covered button, this call tests the request itself. Neither may
    // place a second card.
    catalogue->ShowMoreGamesInterstitial();
    f.driver.runFrames(2);
    EXPECT_EQ(placedInterstitials(f), 1);
    tap(*view->download);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], catalogue->PlayStoreLink[shown]);
    EXPECT_NE(opened()[0].find("id=" + catalogue->GameBundleIds[shown]), std::string::npos);
    tap(*view->ExitButton);
    EXPECT_FALSE(catalogue->tempInterstitial);
    EXPECT_FALSE(catalogue->IsIntertitial);
    EXPECT_EQ(placedInterstitials(f), 0);
    // Open again: a fresh copy, and the escape key (a pad's B) closes it.
    f.press("FeaturedGame");
    EXPECT_EQ(placedInterstitials(f), 1);
    f.driver.pressKey("escape");
    f.driver.runFrames(3);
    EXPECT_FALSE(catalogue->tempInterstitial);
    EXPECT_EQ(f.world.sceneName(), "MainMenu");
}

TEST_F(MenuCrossPromo, KeysReachTheFeaturedGameItsDownloadAndItsExit) {
    auto* nav = f.object("MainMenuCanvas")->get<MenuKeyNavigation>();
    ASSERT_TRUE(nav);
    auto key = [&](const char* k) {
        f.driver.pressKey(k);
        f.driver.runFrames(3);
    };
    // The highlight shows on Play, goes up to the promotion card and down
    // past its "Play now" to "Featured game".
    for (const char* k : {"down", "up", "down", "down"}) key(k);
    // An ASSERT, because the key presses that follow act on whatever has the focus.
    ASSERT_EQ(nav->focused(), f.button("FeaturedGame"));
    key("f");  // the keyboard's fire key presses nothing on a menu
    EXPECT_FALSE(catalogue->IsIntertitial);
    key("gamepad_a");
    ASSERT_TRUE(catalogue->tempInterstitial);
    // Closing the card gives the focus back to the button that opened it, so the next Return opens
    // it again.
    key("escape");
    ASSERT_EQ(nav->focused(), f.button("FeaturedGame"));
    key("return");
    ASSERT_TRUE(catalogue->tempInterstitial);
    auto* view = catalogue->tempInterstitial->getInChildren<MoreGames_Loading>();
    // The download button has the focus as soon as the card opens, before its data arrives. The
    // wait below is needed because the link comes from that data.
    EXPECT_EQ(nav->focused(), view->download.get());
    ASSERT_TRUE(f.driver.runUntil([&] { return view->myData.has_value(); }, 100));
    key("return");
    EXPECT_EQ(opened(), std::vector<std::string>{view->myData->downnloadLink});
    key("up");
    EXPECT_EQ(nav->focused(), view->ExitButton.get());
    key("return");
    EXPECT_FALSE(catalogue->tempInterstitial);
    EXPECT_EQ(opened().size(), 1u);  // Return pressed Exit alone
    EXPECT_EQ(nav->focused(), f.button("FeaturedGame"));
}

TEST_F(MenuCrossPromo, BannerSitsClearOfEveryButtonStepsAsideForDialogsAndCloses) {
    ASSERT_TRUE(catalogue->tempBanner);
    SceneObject* banner = catalogue->tempBanner.get();
    EXPECT_EQ(banner->parent(), f.object("MainMenuCanvas"));
    auto* view = banner->get<MoreGames_MainMenu>();
    ASSERT_TRUE(view && !view->gamesList.empty());
    // Walks up the parents from the object itself, so the banner and anything nested in it count
    // as inside. Without this the banner's own Close button would be reported as an overlap.
    auto inBanner = [&](const SceneObject* o) {
        for (; o; o = o->parent())
            if (o == banner) return true;
        return false;
    };
    // Rectangles are x, y, width, height. The comparisons are strict, so touching edges do not
    // overlap: a strip ending at x 10 and a button starting at x 10 pass, because 10 < 10 is
    // false.
    auto overlaps = [](Vec4 a, Vec4 b) {
        return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
    };
    const Vec4 strip = banner->get<Image>()->screenRect();
    int menuButtons = 0;
    for (Button* b : f.world.findAll<Button>()) {
        if (!b->object().activeInHierarchy() || inBanner(&b->object())) continue;
        ++menuButtons;
        EXPECT_FALSE(overlaps(strip, b->screenRect())) << b->object().name();
    }
    // Guards the loop above, which would pass without checking anything if no active button were
    // found.
    EXPECT_GT(menuButtons, 8);
    f.press("Settings");
    // A dialog only deactivates the banner, so the same pointer stays usable after the dialog
    // closes. The Close button instead ends it and clears tempBanner.
    EXPECT_FALSE(banner->activeSelf());
    f.press("SettingsBack");
    EXPECT_TRUE(banner->activeSelf());
    tap(*banner->find("Close")->get<Button>());
    EXPECT_FALSE(catalogue->tempBanner);
    EXPECT_FALSE(catalogue->IsBanner);
    // Closed for this visit; the next one asks again.
    f.open("MissionSelection");
    f.open("MainMenu");
    // The new banner may come some frames after the scene opens, so it is waited for and not read
    // at once.
    ASSERT_TRUE(f.driver.runUntil([&] { return bool(catalogue->tempBanner); }, 100));
}

TEST_F(MenuCrossPromo, ANewMenuVisitKeepsTheOneCatalogueAndDrawsAgain) {
    f.press("FeaturedGame");  // a card still open when the menu goes
    ASSERT_TRUE(catalogue->IsIntertitial);
    f.open("MissionSelection");
    EXPECT_FALSE(catalogue->IsIntertitial);
    f.open("MainMenu");
    // The pointer taken in SetUp must still be the live instance after two scene loads. The open
    // card belonged to the old menu, so its flag has to be cleared with it, or the request at the
    // end would count as already in force.
    EXPECT_EQ(MoreGameData::Instance(f.world), catalogue);
    EXPECT_EQ(f.world.findAll<MoreGameData>().size(), 1u);
    f.driver.runFrames(3);
    auto* view = f.object("PromotionSlot")->get<MoreGames_MainMenu>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->gamesList.size(), 3u);  // every icon is there by now
    f.press("FeaturedGame");
    EXPECT_TRUE(catalogue->tempInterstitial);
}

}  // namespace
}  // namespace ember
