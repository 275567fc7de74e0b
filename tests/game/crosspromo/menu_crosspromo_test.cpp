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
#include "tests/game/frontend/menu_scene_fixture.h"

namespace ember {
namespace {

using testing::MenuSceneFixture;

const std::string kDetails = "https://play.google.com/store/apps/details?id=";

struct MenuCrossPromo : ::testing::Test {
    MenuSceneFixture f;
    MoreGameData* catalogue = nullptr;

    void SetUp() override {
        f.open("MainMenu");
        catalogue = MoreGameData::Instance(f.world);
        ASSERT_TRUE(catalogue);
        ASSERT_TRUE(f.driver.runUntil(
            [&] {
                auto* http = f.world.findSubsystem<HttpClient>();
                auto* decoder = f.world.findSubsystem<ImageDecoder>();
                return catalogue->downloadFinished() && http && http->inFlight() == 0 && decoder &&
                       decoder->pending() == 0;
            },
            20'000'000));
        f.driver.runFrames(2);
    }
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
    ASSERT_TRUE(f.driver.runUntil([&] { return featured->myData.has_value(); }, 100));
    EXPECT_EQ(shelf->items.size(), 3u);
    EXPECT_NE(featured->title->text.find("(sample)"), std::string::npos);
    ASSERT_TRUE(featured->splash->overrideSprite);
    EXPECT_LT(featured->stars->fillAmount, 1.f);  // no sample has full marks
    tap(*featured->download);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], featured->myData->downnloadLink);
    // The panel covers the menu: its buttons do not take the press.
    tap(*f.button("Play"));
    EXPECT_EQ(f.world.sceneName(), "MainMenu");
    f.press("MoreGamesBack");
    EXPECT_FALSE(f.shown("MoreGamesPanel"));
    f.press("MoreGames");
    ASSERT_TRUE(f.shown("MoreGamesPanel"));
    f.driver.pressKey("escape");
    f.driver.runFrames(3);
    EXPECT_FALSE(f.shown("MoreGamesPanel"));
}

TEST_F(MenuCrossPromo, InterstitialOverlayGoesOnTheMenuCanvasAndWorksWithKeys) {
    catalogue->ShowMoreGamesInterstitial();
    SceneObject* overlay = catalogue->tempInterstitial.get();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->parent(), f.object("MainMenuCanvas"));
    auto* view = overlay->getInChildren<MoreGames_Loading>();
    ASSERT_TRUE(f.driver.runUntil([&] { return view->myData.has_value(); }, 100));
    f.driver.pressKey("return");
    f.driver.runFrames(3);
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], view->myData->downnloadLink);
    f.driver.pressKey("escape");
    f.driver.runFrames(3);
    EXPECT_FALSE(catalogue->tempInterstitial);
    EXPECT_FALSE(catalogue->IsIntertitial);
}

TEST_F(MenuCrossPromo, ANewMenuVisitKeepsTheOneCatalogueAndDrawsAgain) {
    f.open("MissionSelection");
    f.open("MainMenu");
    EXPECT_EQ(MoreGameData::Instance(f.world), catalogue);
    EXPECT_EQ(f.world.findAll<MoreGameData>().size(), 1u);
    f.driver.runFrames(3);
    auto* view = f.object("PromotionSlot")->get<MoreGames_MainMenu>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->gamesList.size(), 3u);  // every icon is there by now
}

}  // namespace
}  // namespace ember
