/*
 * Drives the cross-promotion views against a catalogue of made-up games: the interstitial, the
 * promotion slot of a menu and the row of games in a panel. Tests put up a canvas, start the
 * catalogue and then run frames, because lists and icons arrive some frames after the request and
 * a view fills only once its data is there. Where a press leads is read back from opened(), the
 * addresses handed to the system. The fixture's catalogue pointer is shared state: the
 * interstitial is looked up through it, so it has to be set before a test asks for the view.
 */
#include "game/crosspromo/more_games_loading.h"
#include "game/crosspromo/more_games_main_menu.h"
#include "game/crosspromo/more_games_shelf.h"
#include "tests/game/crosspromo/crosspromo_fixture.h"

namespace ember {
namespace {

using testing::game;
using testing::GameEntry;
using testing::kMaxFrames;
using testing::served;

const std::string kDetails = "https://play.google.com/store/apps/details?id=";

struct Views : testing::CrossPromoFixture {
    SceneObject* canvas = nullptr;
    // Looks the view up afresh on each call and gives null while no interstitial is up. A pointer
    // from an earlier call belongs to a copy that a hide removes, so ask again after hiding and
    // showing.
    MoreGames_Loading* interstitial() {
        return catalogue->tempInterstitial
                   ? catalogue->tempInterstitial->getInChildren<MoreGames_Loading>()
                   : nullptr;
    }
    // A menu-like canvas with a promotion slot, as a menu scene has one.
    MoreGames_MainMenu& promotion() {
        // The canvas is made on first use and kept, so a second promotion in one test would share
        // it.
        if (!canvas) canvas = &adsWithCanvas();
        SceneObject& slot = world.create("PromotionSlot", canvas);
        Image& card = slot.add<Image>();
        card.size = Vec2(300.f, 260.f);
        return addMoreGamesPromotion(world, slot);
    }
};

TEST_F(Views, InterstitialFillsWithThePickedGame) {
    adsWithCanvas();
    GameEntry g = game("com.sky", "Skyline Rescue");
    g.screenshot = "shot.png";
    // The rating is text on a scale of five: 2.5 / 5 gives the fillAmount of 0.5 checked below.
    g.rating = "2.5";
    LogCapture log;
    auto& c = startWith({g});
    c.ShowMoreGamesInterstitial();
    MoreGames_Loading* view = interstitial();
    ASSERT_TRUE(view);
    EXPECT_TRUE(log.contains("Start More Games"));
    ASSERT_TRUE(driver.runUntil([&] { return view->myData.has_value(); }, kMaxFrames));
    EXPECT_EQ(view->title->text, "Skyline Rescue");
    EXPECT_EQ(view->account->text, "");
    ASSERT_TRUE(view->icon->overrideSprite);
    EXPECT_EQ(view->icon->overrideSprite->texture, c.Icons[0]);
    // The screenshot may come after the icon; the view shows what was there.
    EXPECT_FLOAT_EQ(view->stars->fillAmount, 0.5f);
    press(*view->download);
    EXPECT_EQ(opened(), std::vector<std::string>{kDetails + "com.sky"});
}

TEST_F(Views, DownloadBeforeTheViewFillsOpensTheFallbackAddress) {
    adsWithCanvas();
    // The catalogue itself is requested from the slow address, so the view has no game yet when
    // the button is pressed two frames after it opens.
    auto& c = start(served().server->url("/slow"));
    driver.runFrames(1);
    c.ShowMoreGamesInterstitial();
    MoreGames_Loading* view = interstitial();
    ASSERT_TRUE(view);
    driver.runFrames(2);
    press(*view->download);
    // The press must not depend on myData: with it empty, the address comes from the settings
    // instead.
    EXPECT_FALSE(view->myData);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], c.settings.fallbackStoreUrl);
    EXPECT_EQ(opened()[0].rfind("https://", 0), 0u);
}

TEST_F(Views, ExitButtonAndItsKeyRemoveTheInterstitial) {
    adsWithCanvas();
    auto& c = startWith({game("com.a", "Alpha")});
    c.ShowMoreGamesInterstitial();
    MoreGames_Loading* view = interstitial();
    ASSERT_TRUE(view);
    driver.runFrames(2);
    press(*view->ExitButton);
    EXPECT_FALSE(c.IsIntertitial);
    EXPECT_FALSE(c.tempInterstitial);
    c.ShowMoreGamesInterstitial();
    // A new copy is up now; the view pointer from above went with the first one, so the lookup is
    // repeated.
    ASSERT_TRUE(interstitial());
    driver.runFrames(2);
    // The key has to end in the same state as the button did: no copy left in tempInterstitial.
    driver.pressKey("escape");
    driver.runFrames(3);
    EXPECT_FALSE(c.tempInterstitial);
}

TEST_F(Views, EveryInterstitialFillsWhenTheCatalogueListsThisGameToo) {
    // Half the draws land on the empty slot this game's own listing leaves.
    adsWithCanvas();
    auto& c = startWith({game("com.a", "Alpha"), game("io.emberpatrol.game", "Ember Patrol")});
    // Two slots exist but only the first is waited for, because the slot of this game's own
    // listing never gets an icon.
    ASSERT_TRUE(driver.runUntil([&] { return c.Icons.size() == 2 && c.Icons[0]; }, kMaxFrames));
    // If half the draws hit the empty slot, eight rounds all miss it with a chance of 1 in 256, so
    // a view that stays blank on such a draw is nearly sure to show up here.
    for (int shown = 0; shown < 8; ++shown) {
        c.ShowMoreGamesInterstitial();
        MoreGames_Loading* view = interstitial();
        ASSERT_TRUE(view);
        // The icon is already loaded, so a few frames must do; a view that landed on the empty
        // slot has to move on to Alpha within that time.
        ASSERT_TRUE(driver.runUntil([&] { return view->myData.has_value(); }, 20)) << shown;
        EXPECT_EQ(view->title->text, "Alpha");
        c.HideMoreGamesInterstitial();
        driver.runFrames(1);
    }
}

TEST_F(Views, ActivatingTheSameCopyTwiceGivesTheExitTwoListenersThatBothHide) {
    adsWithCanvas();
    auto& c = startWith({game("com.a", "Alpha")});
    c.ShowMoreGamesInterstitial();
    SceneObject* copy = c.tempInterstitial.get();
    ASSERT_TRUE(copy);
    driver.runFrames(1);
    // Switching the copy off and on runs its activation again, which adds a second listener to the
    // exit button.
    copy->setActive(false);
    copy->setActive(true);
    driver.runFrames(1);
    // Capturing starts after the activations, so the count below covers only what the press
    // causes.
    LogCapture log;
    press(*interstitial()->ExitButton);
    EXPECT_FALSE(c.IsIntertitial);
    // One press runs both listeners. The second hide comes when the interstitial is already hidden
    // and must neither fail nor bring up another one.
    EXPECT_FALSE(c.tempInterstitial);
    EXPECT_EQ(log.count("Start More Games"), 0);
}

TEST_F(Views, InterstitialWithoutACatalogueKeepsItsSceneDataAndOpensTheFallback) {
    // A view copied from the template with no catalogue in the world.
    SceneObject& canvasObject = adsWithCanvas();
    auto& c = startWith({});
    // The copy is taken while the catalogue still exists, as the template is reached through it.
    SceneObject& copy = world.instantiate(*c.InterstitialBottom, &canvasObject);
    // From here on c refers to a destroyed object. That is why the expected address below is read
    // from the view's own fallbackUrl and not from the catalogue's settings.
    world.destroy(c.object());
    driver.runFrames(1);
    ASSERT_FALSE(MoreGameData::Instance(world));
    // Switched on only now, so that the view starts in a world where Instance gives null.
    copy.setActive(true);
    driver.runFrames(3);
    auto* view = copy.getInChildren<MoreGames_Loading>();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->myData);
    view->OnDownloadButtonClick();
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], view->fallbackUrl);
}

TEST_F(Views, PromotionShowsOneRandomGameWithItsIconAndName) {
    auto& view = promotion();
    auto& c = startWith({game("com.a", "Alpha"), game("com.b", "Beta"), game("com.c", "Gamma")});
    settle();
    ASSERT_TRUE(driver.runUntil([&] { return view.gamesList.size() == 3; }, 100));
    int shown = 0;
    // Adds each item's active flag as 0 or 1, so the sum is the number of items showing.
    for (auto& item : view.gamesList) shown += item->object().activeSelf();
    EXPECT_EQ(shown, 1);
    MoreGamesList& item = *view.gamesList[size_t(view.currentRandomGame)];
    EXPECT_TRUE(item.object().activeInHierarchy());
    EXPECT_EQ(view.randomGames[0], view.currentRandomGame);
    EXPECT_EQ(item.object().name(), item.myData->name);
    EXPECT_EQ(item.title->text, item.myData->name);
    ASSERT_TRUE(item.icon->sprite);
    EXPECT_FLOAT_EQ(item.icon->sprite->width, 8.f);
    // Using an item position as an icon slot works here only because all three games have icons.
    // With a gap in the icons the two numberings drift apart, as in the test of the shown game's
    // own page.
    EXPECT_EQ(item.icon->sprite->texture, c.Icons[size_t(view.currentRandomGame)]);
    press(*item.Download);
    EXPECT_EQ(opened(), std::vector<std::string>{item.myData->path});
}

TEST_F(Views, PromotionWithIconsThatArrivedEarlyShowsOnlyThose) {
    auto& view = promotion();
    const std::string slow = served().server->url("/slow");
    // Beta and Gamma take their icons from the slow address, so Alpha's is the only one there when
    // the catalogue reports ready.
    auto& c = startWith(
        {game("com.a", "Alpha"), game("com.b", "Beta", slow), game("com.c", "Gamma", slow)});
    ASSERT_TRUE(driver.runUntil([&] { return c.IsReady(); }, kMaxFrames));
    driver.runFrames(2);
    // The list is built from the icons present at that moment; the promotion does not wait for the
    // slow ones.
    ASSERT_EQ(view.gamesList.size(), 1u);
    EXPECT_EQ(view.gamesList[0]->myData->name, "Alpha");
    EXPECT_TRUE(view.gamesList[0]->object().activeInHierarchy());
}

TEST_F(Views, PromotionDownloadOpensTheShownGamesOwnPage) {
    // Slot 1 has no icon, so item positions and slots differ after it.
    auto& view = promotion();
    startWith({game("com.a", "Alpha"), game("com.b", "Beta", ""), game("com.c", "Gamma")});
    settle();
    ASSERT_TRUE(driver.runUntil([&] { return view.gamesList.size() == 2; }, 100));
    // Each call of ShowItems draws again. The loop stops at the second item, and the limit of 64
    // keeps a broken draw from hanging the test; the assertion after it then reports the failure.
    for (int tries = 0; tries < 64 && view.currentRandomGame != 1; ++tries) view.ShowItems();
    ASSERT_EQ(view.currentRandomGame, 1);
    Button* get = view.object().find("Download")->get<Button>();
    ASSERT_TRUE(get);
    press(*get);
    // Item 1 is Gamma, which sits in catalogue slot 2. Using the item position as a slot would
    // open com.b instead.
    EXPECT_EQ(opened(), std::vector<std::string>{kDetails + "com.c"});
}

TEST_F(Views, PromotionWithoutGamesOpensThePublisherPage) {
    // Capturing starts before the promotion exists, so the message is caught whenever the view
    // gives up.
    LogCapture log;
    auto& view = promotion();
    auto& c = startWith({game("com.a", "", "icon.png")});  // a nameless game makes no item
    settle();
    driver.runFrames(2);
    EXPECT_TRUE(view.gamesList.empty());
    EXPECT_TRUE(log.contains("Games Not Available"));
    // With an empty list there is no current game to index, so the button has to take the
    // publisher page.
    view.DownloadGameButton();
    EXPECT_EQ(opened(), std::vector<std::string>{c.settings.developerPageUrl});
}

TEST_F(Views, PromotedLinkThatIsNotHttpsIsNotOpened) {
    auto& view = promotion();
    GameEntry g = game("com.a", "Alpha");
    // An explicit link is used in place of the store address built from the bundle id, so this
    // value reaches the https check as it is.
    g.link = "http://example.invalid/alpha";
    startWith({g});
    settle();
    ASSERT_TRUE(driver.runUntil([&] { return view.gamesList.size() == 1; }, 100));
    LogCapture log;
    press(*view.gamesList[0]->Download);
    // The refused link is not replaced by a fallback page either; the press opens nothing.
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(log.contains("only https store pages are opened"));
}

TEST_F(Views, BundleIdsCannotAddToTheStoreAddress) {
    auto& view = promotion();
    startWith({game("com.a&ref=x y", "Alpha")});
    settle();
    ASSERT_TRUE(driver.runUntil([&] { return view.gamesList.size() == 1; }, 100));
    view.DownloadGameButton();
    // The id is percent-encoded: & becomes %26, = becomes %3D and the space %20. Left as it was,
    // "&ref=x y" would be read as a second query parameter instead of part of the id.
    EXPECT_EQ(opened(), std::vector<std::string>{kDetails + "com.a%26ref%3Dx%20y"});
}

TEST_F(Views, PanelShowsEveryGameWithAnIconAndAFeaturedOne) {
    SceneObject& canvasObject = adsWithCanvas();
    SceneObject& panel = world.create("MoreGamesPanel", &canvasObject);
    startWith({game("com.a", "Alpha"), game("com.b", "Beta", ""), game("com.c", "Gamma")});
    // Open from the start: icons that arrive while it is open join the row.
    auto views = addMoreGamesPanelContent(world, panel);
    settle();
    driver.runFrames(2);
    ASSERT_TRUE(driver.runUntil([&] { return views.featured->myData.has_value(); }, kMaxFrames));
    ASSERT_EQ(views.shelf->items.size(), 2u);
    EXPECT_EQ(views.shelf->items[0]->myData->name, "Alpha");
    EXPECT_EQ(views.shelf->items[1]->myData->name, "Gamma");
    // ExitButton is null for the featured view in a panel, while the interstitial has one, so code
    // that uses it has to check first.
    EXPECT_FALSE(views.featured->ExitButton);
    // Gamma is item 1 in the row but slot 2 in the catalogue, as Beta has no icon; the address
    // must follow the game and not the position.
    press(*views.shelf->items[1]->Download);
    EXPECT_EQ(opened(), std::vector<std::string>{kDetails + "com.c"});
    // Opening the panel again rebuilds the row, not adds to it.
    panel.setActive(false);
    panel.setActive(true);
    driver.runFrames(3);
    // Still two: appending on activation would give four.
    EXPECT_EQ(views.shelf->items.size(), 2u);
}

}  // namespace
}  // namespace ember

namespace ember {
namespace {

TEST_F(Views, MenuHookPutsTheShippedSampleIntoThePanelAndTheSlot) {
    SceneObject& canvasObject = adsWithCanvas();
    SceneObject& panel = world.create("MoreGamesPanel", &canvasObject);
    SceneObject& slot = world.create("PromotionSlot", &canvasObject);
    slot.add<Image>().size = Vec2(300.f, 260.f);
    panel.setActive(false);
    addCrossPromotionToMenu(world, &panel, &slot);
    // The hook makes the catalogue here, not startWith, so the fixture's pointer is set by hand.
    catalogue = MoreGameData::Instance(world);
    ASSERT_TRUE(catalogue);
    settle();
    auto* promo = slot.get<MoreGames_MainMenu>();
    ASSERT_TRUE(promo);
    // The promotion takes the games whose icons were there when it ran.
    ASSERT_TRUE(driver.runUntil([&] { return !promo->gamesList.empty(); }, 100));
    // Only an upper limit, because the number depends on how many icons had arrived. The shelf
    // opens after all have settled and so can be checked for exactly three.
    EXPECT_LE(promo->gamesList.size(), 3u);
    panel.setActive(true);
    auto* shelf = panel.getInChildren<MoreGamesShelf>();
    ASSERT_TRUE(shelf);
    driver.runFrames(2);
    EXPECT_EQ(shelf->items.size(), 3u);
    // Both the panel and the slot may be null. The existing catalogue is kept, so the world still
    // holds one.
    addCrossPromotionToMenu(world, nullptr, nullptr);  // a second menu visit adds nothing
    driver.runFrames(2);
    EXPECT_EQ(world.findAll<MoreGameData>().size(), 1u);
}

}  // namespace
}  // namespace ember
