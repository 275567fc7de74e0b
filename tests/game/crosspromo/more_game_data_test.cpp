/*
 * Drives MoreGameData from a catalogue document to filled slots, a drawn game and placed overlays.
 * Most tests write a document to a local server through startWith, run frames until settle sees no
 * download or decode left, and then read the slot lists, which share one index. ElementLength is
 * the number of slots and count the number filled, packed at the front. Other tests feed broken
 * answers, an https server with its own authority, or the shipped sample. The overlay tests mostly
 * act on the show and hide requests without waiting for the catalogue.
 */
#include "game/crosspromo/more_game_data.h"

#include "tests/game/crosspromo/crosspromo_fixture.h"

namespace ember {
namespace {

using testing::catalogueXml;
using testing::game;
using testing::GameEntry;
using testing::kMaxFrames;
using testing::served;

// Catalogue entries with exactly this bundle id are this game itself and get no filled slot.
constexpr const char* kOwn = "io.emberpatrol.game";

// Adds nothing to the fixture but a suite name, which also becomes part of each test's data
// folder.
struct Catalogue : testing::CrossPromoFixture {};

// The one listed game still makes a slot, so ElementLength is 1, but nothing fills it and count
// stays 0.
TEST_F(Catalogue, OwnAppOnlyGivesOneEmptySlotAndNeverReady) {
    auto& c = startWith({game(kOwn, "Ember Patrol")});
    settle();
    EXPECT_EQ(c.ElementLength, 1);
    EXPECT_EQ(c.count, 0);
    EXPECT_EQ(c.GameName, std::vector<std::string>{""});
    EXPECT_FALSE(c.Icons[0]);
    // Gives a late change thirty more frames to show up before readiness is checked.
    driver.runFrames(30);
    EXPECT_FALSE(c.IsReady());
}

// Three entries give three slots. The middle one is skipped, so Beta moves to index 1 and index 2
// stays empty, not the middle.
TEST_F(Catalogue, OwnAppInTheMiddleLeavesPackedSlotsAndOneEmptyAtTheEnd) {
    auto& c =
        startWith({game("com.a", "Alpha"), game(kOwn, "Ember Patrol"), game("com.b", "Beta")});
    settle();
    EXPECT_EQ(c.ElementLength, 3);
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(c.GameName, (std::vector<std::string>{"Alpha", "Beta", ""}));
    EXPECT_EQ(c.GameBundleIds, (std::vector<std::string>{"com.a", "com.b", ""}));
    // Every list keeps the full slot count, so one index is valid in all of them even for the
    // empty slot.
    for (const auto* list : {&c.GameIcon, &c.PlayStoreLink, &c.GameScreenshot, &c.RattingNum})
        EXPECT_EQ(list->size(), 3u);
    ASSERT_EQ(c.Icons.size(), 3u);
    EXPECT_TRUE(c.Icons[0]);
    EXPECT_TRUE(c.Icons[1]);
    EXPECT_FALSE(c.Icons[2]);
    EXPECT_EQ(c.Icons[0]->width(), 8);  // the texture took the image's size
    EXPECT_TRUE(c.IsReady());           // gameIndex 0 before any pick
}

// The id is compared as written, without trimming, so the padded one counts as a different game
// and its spaces are stored too.
TEST_F(Catalogue, BundleIdWithSurroundingWhiteSpaceIsKept) {
    auto& c = startWith({game(std::string(" ") + kOwn + " ", "Ember Patrol Twin")});
    settle();
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(c.GameBundleIds[0], std::string(" ") + kOwn + " ");
}

TEST_F(Catalogue, GameMissingANamedPartIsSkippedAndTheOthersKept) {
    GameEntry broken = game("com.broken", "Broken");
    broken.hasName = false;
    // Made before the catalogue starts, so that the message about the skipped game is caught while
    // the document is read.
    LogCapture log;
    auto& c = startWith({game("com.a", "Alpha"), broken, game("com.b", "Beta")});
    settle();
    EXPECT_EQ(c.ElementLength, 3);
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(c.GameName, (std::vector<std::string>{"Alpha", "Beta", ""}));
    // The number is the place in the document counted from 1, not the slot index. The skipped game
    // still counts towards ElementLength, which leaves an empty slot at the end.
    EXPECT_TRUE(log.contains("Game 2 has no \"GameName\"; skipped"));
    EXPECT_TRUE(c.IsReady());
}

TEST_F(Catalogue, ScreenshotAndRatingComeFromTheirChildElements) {
    GameEntry g = game("com.a", "Alpha");
    g.screenshot = "shot.png";
    g.rating = "4.5";
    auto& c = startWith({g});
    settle();
    // The list keeps the relative name from the document. The picture is still fetched from beside
    // the catalogue, as the saved texture below shows.
    EXPECT_EQ(c.GameScreenshot[0], "shot.png");
    EXPECT_EQ(c.RattingNum[0], "4.5");
    ASSERT_TRUE(c.ScreenShots_Saved[0]);
    EXPECT_EQ(c.ScreenShots_Saved[0]->width(), 32);
    auto d = c.LoadingData();
    EXPECT_EQ(d.title, "Alpha");
    EXPECT_EQ(d.account, "");
    EXPECT_EQ(d.downnloadLink, "https://play.google.com/store/apps/details?id=com.a");
    ASSERT_TRUE(d.icon);
    EXPECT_FLOAT_EQ(d.icon->width, 8.f);
    EXPECT_FLOAT_EQ(d.icon->pivotX, 0.f);
    EXPECT_FLOAT_EQ(d.icon->pixelsPerUnit, 100.f);
    ASSERT_TRUE(d.splash);
    EXPECT_FLOAT_EQ(d.splash->width, 32.f);
    // The rating is a share of five: 4.5 / 5 = 0.9.
    EXPECT_FLOAT_EQ(d.rateValue, 0.9f);
    EXPECT_NE(c.LoadingData().icon, d.icon);  // every read makes new sprites
}

TEST_F(Catalogue, RatingToFillAmount) {
    // 2.5 out of 5 fills half. An empty or unreadable rating counts as full marks, while "0" is a
    // real value and fills nothing.
    const std::pair<const char*, float> table[] = {
        {"5", 1.f}, {"2.5", 0.5f}, {"", 1.f}, {"0", 0.f}, {"not a number", 1.f}};
    std::vector<GameEntry> games;
    // The rows all use one bundle id, and repeated ids are kept, so slot i matches row i of the
    // table.
    for (auto& [rating, fill] : table) {
        GameEntry g = game("com.r", "Rated");
        g.rating = rating;
        games.push_back(g);
    }
    auto& c = startWith(games);
    settle();
    for (size_t i = 0; i < std::size(table); ++i) {
        // LoadingData reads the slot that gameIndex names, so setting it directly avoids the
        // random draw.
        c.gameIndex = int(i);
        EXPECT_FLOAT_EQ(c.LoadingData().rateValue, table[i].second) << table[i].first;
    }
}

// Position by position, "ember patrol" differs only in e and p, giving 12 - 2 = 10. A leading
// space moves every letter one place, so nothing lines up and the result is 0. Characters past the
// end of the product name add nothing, which keeps "Ember Patrol Two" at 12. Comparing UTF-8 bytes
// would fail the accented row, because its first letter takes two bytes and would shift the rest.
TEST_F(Catalogue, SimilarityCountsSameCharactersAtSamePositions) {
    // The product name "Ember Patrol" has 12 characters.
    const std::pair<const char*, int> table[] = {
        {"Ember Patrox", 11},  // 11 shared: rejected
        {"Ember Patrol", 12}, {"Ember Patrol Two", 12}, {"ember patrol", 10},  // case-sensitive
        {"Ember", 5},         {" Ember Patrol", 0},                            // never shifted
        {"Émber Patrol", 11},  // one 16-bit character for the accent
        {"Xmber Patrol", 11},
    };
    std::vector<GameEntry> games;
    for (auto& [name, expected] : table) games.push_back(game("com.s", name));
    auto& c = startWith(games);
    settle();
    for (size_t i = 0; i < std::size(table); ++i) {
        // A one-slot view of the same catalogue makes the draw land on i.
        c.ElementLength = 1;
        // Brings name i into the only slot that can be drawn. The second swap puts the order back,
        // so the next round again finds row i at index i.
        std::swap(c.GameName[0], c.GameName[i]);
        EXPECT_EQ(c.gameMatchLength(), table[i].second) << table[i].first;
        std::swap(c.GameName[0], c.GameName[i]);
    }
}

// Both names share 12 characters with the product name, so every draw is refused. The first draw
// and 30 repeats make 31 log lines, and gameRandomCount holds the repeats alone. The last draw
// then stands, so similar names cannot keep the loop going for ever.
TEST_F(Catalogue, EveryDrawTooSimilarLetsThe31stStand) {
    auto& c = startWith({game("com.a", "Ember Patrol 2"), game("com.b", "Ember Patrol 3")});
    settle();
    LogCapture log;
    c.SetGameIndex();
    EXPECT_EQ(log.count("math Count :"), 31);
    EXPECT_EQ(c.gameRandomCount, 30);
    EXPECT_TRUE(c.IsReady());
}

// "Skyline Rescue" has no character in common with "Ember Patrol" at the same position, so the
// first draw is accepted and no repeat is counted.
TEST_F(Catalogue, ADissimilarDrawIsTakenAtOnce) {
    auto& c = startWith({game("com.a", "Skyline Rescue")});
    settle();
    LogCapture log;
    c.SetGameIndex();
    EXPECT_EQ(log.count("math Count :"), 1);
    EXPECT_EQ(c.gameIndex, 0);
    EXPECT_EQ(c.gameRandomCount, 0);
}

// Slot 1 belongs to this game and stays empty. Its empty name matches 0 characters, so the draw
// accepts it, yet there is nothing to show and IsReady stays false.
TEST_F(Catalogue, AnEmptySlotPickedCountsZeroAndIsNotReady) {
    auto& c = startWith({game("com.a", "Ember Patrol X"), game(kOwn, "Ember Patrol")});
    settle();
    ASSERT_EQ(c.ElementLength, 2);
    bool landed = false;
    // The draw is random, so the test repeats it until slot 1 comes up. The limit turns a draw
    // that never gets there into a failure and not an endless loop.
    for (int tries = 0; tries < 200 && !landed; ++tries) {
        // A new capture for each try, so the zero found below comes from the draw that landed on
        // slot 1.
        LogCapture log;
        c.SetGameIndex();
        if (c.gameIndex == 1) {
            landed = true;
            EXPECT_TRUE(log.contains("math Count :0"));
            EXPECT_FALSE(c.IsReady());
        }
    }
    EXPECT_TRUE(landed);
}

TEST_F(Catalogue, LongDocumentIsLoggedOnlyToItsFirst2KiBWithItsLength) {
    std::string xml = catalogueXml({game("com.a", "Alpha")});
    xml += "<!--" + std::string(200000, 'x') + "-->\n";
    LogCapture log;
    // This call only makes the catalogue. Its address is replaced on the next line before any
    // frame runs, and the count of 1 at the end confirms that the long document was the one read.
    startWith({});
    catalogue->URL = served().serve(xml);
    settle();
    bool found = false;
    for (const auto& line : log.lines()) {
        // The first 2 KiB are 2048 bytes, which leaves 152 for the words around them.
        EXPECT_LE(line.text.size(), 2200u);
        if (line.text.find(std::to_string(xml.size()) + " bytes in all") != std::string::npos)
            found = true;
    }
    EXPECT_TRUE(found);
    // The cut applies to the log alone: the full document is parsed, and the comment after its
    // root element does no harm.
    EXPECT_EQ(catalogue->count, 1);
}

TEST_F(Catalogue, LogsTheBundleIdCountAndOneProcessLinePerSlot) {
    LogCapture log;
    startWith({game("com.a", "Alpha"), game(kOwn, "Ember Patrol"), game("com.b", "Beta")});
    settle();
    // The skipped own game has its line too, so the count follows the slots and not the filled
    // ones.
    EXPECT_EQ(log.count("process games"), 3);
    bool counted = false;
    // The whole line must equal "3". A search for the digit alone could match an address or a byte
    // count.
    for (const auto& line : log.lines()) counted |= line.text == "3";
    EXPECT_TRUE(counted);
}

TEST_F(Catalogue, ASecondCatalogueRemovesItselfAndTheFirstSurvivesSceneLoads) {
    // Each scene adds its own catalogue, so loading B brings a second one into a world where the
    // first is still alive. The frames after the load give the newcomer time to remove itself.
    world.scenes().add("A", [](World& w) { addMoreGameData(w); });
    world.scenes().add("B", [](World& w) { addMoreGameData(w); });
    world.loadScene("A");
    driver.runFrames(1);
    MoreGameData* first = MoreGameData::Instance(world);
    ASSERT_TRUE(first);
    world.loadScene("B");
    driver.runFrames(2);
    EXPECT_EQ(MoreGameData::Instance(world), first);
    EXPECT_EQ(world.findAll<MoreGameData>().size(), 1u);
}

// --- hostile answers: the game runs on, the catalogue stays not ready ---

class HostileCatalogue : public testing::CrossPromoFixture,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileCatalogue, LeavesTheCatalogueNotReady) {
    auto& c = start(served().server->url(GetParam()));
    // Compared with the later frame count to show that the world went on running whatever the
    // server answered.
    const uint64_t before = world.time().frameCount();
    // The slow one never ends in this test; the others end well inside.
    driver.runUntil([&] { return settled(); },
                    std::string(GetParam()) == "/slow" ? 3000 : kMaxFrames);
    driver.runFrames(10);
    EXPECT_GE(world.time().frameCount(), before + 10);
    EXPECT_EQ(c.ElementLength, 0);
    EXPECT_FALSE(c.IsReady());
    // The slow answer is still being received when its 3000 frames are over, so only the others
    // can be asked whether they finished.
    if (std::string(GetParam()) != "/slow") {
        EXPECT_TRUE(c.downloadFinished());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, HostileCatalogue,
                         ::testing::Values("/status/404", "/status/500", "/short", "/huge",
                                           "/huge-unannounced", "/slow", "/loop", "/to-file",
                                           "/not-image.png", "/giant.png"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique. "/huge-unannounced" becomes
                             // "hugeunannounced", which stays distinct from "huge". The cast is
                             // needed because isalnum is undefined for negative char values.
                             std::string n;
                             for (char ch : std::string(info.param))
                                 if (std::isalnum((unsigned char)ch)) n += ch;
                             return n;
                         });

class HostileIcon : public testing::CrossPromoFixture,
                    public ::testing::WithParamInterface<const char*> {};

TEST_P(HostileIcon, LeavesTheSlotUnfilled) {
    std::string icon = GetParam();
    // A leading slash marks a path on the local server. The file and ftp addresses start with a
    // letter and go into the catalogue unchanged, so their schemes are what is tested.
    if (icon[0] == '/') icon = served().server->url(icon);
    GameEntry bad = game("com.bad", "Bad", icon);
    // The same address serves as screenshot, so both kinds of picture meet the bad answer.
    bad.screenshot = icon;
    auto& c = startWith({bad, game("com.good", "Good")});
    settle();
    // A failed picture does not remove its game: the slot still counts and the second one gets its
    // icon. Nothing was drawn, so gameIndex is 0, the slot without an icon, and the catalogue is
    // not ready.
    EXPECT_EQ(c.count, 2);
    EXPECT_FALSE(c.Icons[0]);
    EXPECT_FALSE(c.ScreenShots_Saved[0]);
    EXPECT_TRUE(c.Icons[1]);
    EXPECT_FALSE(c.IsReady());
}

INSTANTIATE_TEST_SUITE_P(Answers, HostileIcon,
                         ::testing::Values("/status/404", "/status/500", "/short", "/huge",
                                           "/huge-unannounced", "/loop", "/to-file",
                                           "/not-image.png", "/giant.png", "file:///etc/hostname",
                                           "ftp://127.0.0.1/icon.png"),
                         [](const auto& info) {
                             std::string n;
                             for (char ch : std::string(info.param))
                                 if (std::isalnum((unsigned char)ch)) n += ch;
                             return n;
                         });

TEST_F(Catalogue, ServedOverHttpsByAServerOfTheTrustedTestAuthorityIsReady) {
    const std::string ca = (data / "test-ca.pem").string();
    testing::LocalHttpServer https(served().root.string(), false, ca);
    // Port 0 means the server did not start, and the rest of the test would have nothing to talk
    // to.
    ASSERT_GT(https.port(), 0) << "the test server could not make its certificates (needs openssl)";
    GameEntry g = game("com.secure", "Secure Skies");
    g.screenshot = "shot.png";  // both pictures come from the https server too
    std::ofstream(served().root / "secure.xml") << catalogueXml({g});
    // Without the setting the system's store decides, and it knows no such authority.
    HttpRequest plain = http().get(https.url("/secure.xml"), {});
    ASSERT_TRUE(driver.runUntil([&] { return plain.done(); }, kMaxFrames));
    EXPECT_FALSE(plain.ok());
    auto& c = start(https.url("/secure.xml"));
    // Set before the first frame, so the document and both pictures are fetched with this
    // authority accepted.
    c.settings.catalogueCaFile = ca;
    settle();
    ASSERT_EQ(c.count, 1);
    EXPECT_TRUE(c.IsReady());
    EXPECT_TRUE(c.ScreenShots_Saved[0]);
}

// --- overlays ---

struct Overlays : testing::CrossPromoFixture {};

TEST_F(Overlays, ShowingTheInterstitialTwicePlacesOneCopyAndHideThenShowPlacesANewOne) {
    SceneObject& canvas = adsWithCanvas();
    auto& c = startWith({game("com.a", "Alpha")});
    driver.runFrames(1);
    c.ShowMoreGamesInterstitial();
    c.ShowMoreGamesInterstitial();
    ASSERT_TRUE(c.tempInterstitial);
    SceneObject* first = c.tempInterstitial.get();
    // A new object may take the memory of one destroyed before it: the
    // object's id tells them apart.
    const uint64_t firstId = first->id();
    EXPECT_EQ(first->parent(), &canvas);
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_EQ(first->name(), "MoreGamesInterstitialBottom");  // the canvas carries no ads service
    EXPECT_EQ(canvas.childCount(), 1u);
    // Hiding clears the flag at once, but the placed object is checked only after a frame has run.
    c.HideMoreGamesInterstitial();
    EXPECT_FALSE(c.IsIntertitial);
    driver.runFrames(1);
    EXPECT_FALSE(c.tempInterstitial);
    c.ShowMoreGamesInterstitial();
    ASSERT_TRUE(c.tempInterstitial);
    EXPECT_NE(c.tempInterstitial->id(), firstId);
    EXPECT_EQ(canvas.childCount(), 1u);
}

TEST_F(Overlays, TopVariantWhenTheCanvasCarriesTheAdsService) {
    world.create("AdsManager").add<AdsManager>();
    driver.runFrames(1);
    AdsManager* ads = AdsManager::Instance(world);
    // The service's own object acts as the canvas here. That is what selects the "Top" name, where
    // a separate canvas gives "Bottom".
    ads->SetCanvas(&ads->object());
    auto& c = startWith({game("com.a", "Alpha")});
    // Called before the catalogue has run a frame: placing an overlay does not wait for the
    // download.
    c.ShowMoreGamesBanner();
    ASSERT_TRUE(c.tempBanner);
    EXPECT_EQ(c.tempBanner->name(), "MoreGamesBannerTop");
}

// The flag records the request even when nothing is placed. While it is set, further requests are
// ignored, so the banner does not appear by itself once the interstitial has gone. Only hiding it
// clears the flag and lets the next request place one.
TEST_F(Overlays, BannerWhileAnInterstitialIsPresentPlacesNothingButSetsItsFlag) {
    adsWithCanvas();
    auto& c = startWith({game("com.a", "Alpha")});
    c.ShowMoreGamesInterstitial();
    c.ShowMoreGamesBanner();
    EXPECT_TRUE(c.IsBanner);
    EXPECT_FALSE(c.tempBanner);
    c.HideMoreGamesInterstitial();
    driver.runFrames(1);
    c.ShowMoreGamesBanner();  // the request is still in force: nothing more
    EXPECT_FALSE(c.tempBanner);
    c.HideMoreGamesBanner();
    c.ShowMoreGamesBanner();
    EXPECT_TRUE(c.tempBanner);
    // An interstitial may join a placed banner.
    c.ShowMoreGamesInterstitial();
    EXPECT_TRUE(c.tempInterstitial);
}

TEST_F(Overlays, WithoutACanvasTheFlagIsSetAndNothingPlaced) {
    world.create("AdsManager").add<AdsManager>();
    auto& c = startWith({game("com.a", "Alpha")});
    driver.runFrames(1);
    c.ShowMoreGamesInterstitial();
    EXPECT_TRUE(c.IsIntertitial);
    EXPECT_FALSE(c.tempInterstitial);
    // The first request is still in force, so repeating it places nothing either.
    c.ShowMoreGamesInterstitial();
    EXPECT_FALSE(c.tempInterstitial);
}

TEST_F(Overlays, PromotedLinksOpenOnlyOverHttps) {
    auto& c = startWith({});
    LogCapture log;
    c.OpenUrl("http://play.google.com/store/apps/details?id=x");
    c.OpenUrl("market://details?id=x");
    c.OpenUrl("https://play.google.com/store/apps/details?id=x");
    EXPECT_EQ(opened(),
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=x"});
    // The http and market addresses are each refused with a log line, which accounts for the 2.
    // The refusal depends on the scheme, since the http address names the same store page as the
    // accepted one.
    EXPECT_EQ(log.count("only https store pages are opened"), 2);
    c.SetMoreGamePanel(4);
    EXPECT_TRUE(log.contains("Index =4"));
}

}  // namespace
}  // namespace ember

namespace ember {
namespace {

TEST_F(Catalogue, ShippedSampleLoadsOfflineWithEveryPicture) {
    // Does not use start(), which would replace the shipped address. The member is still assigned,
    // because settle() waits on it.
    auto& c = *(catalogue = &addMoreGameData(world));
    EXPECT_EQ(c.URL, "crosspromo/catalogue.xml");
    // The relative address becomes a local file address. Searching backwards from position 0 can
    // match only at the very start, so a result of 0 means "begins with".
    EXPECT_EQ(c.documentAddress().rfind("file:///", 0), 0u);
    settle();
    EXPECT_EQ(c.ElementLength, 4);
    EXPECT_EQ(c.count, 3);  // it lists this game too
    // Stops at count and not at ElementLength, because the fourth slot is empty and would fail
    // each check.
    for (int i = 0; i < c.count; ++i) {
        EXPECT_NE(c.GameName[size_t(i)].find("(sample)"), std::string::npos);
        EXPECT_EQ(c.PlayStoreLink[size_t(i)].rfind("https://", 0), 0u);
        ASSERT_TRUE(c.Icons[size_t(i)]) << i;
        EXPECT_LE(c.Icons[size_t(i)]->width(), 256);
        ASSERT_TRUE(c.ScreenShots_Saved[size_t(i)]) << i;
        EXPECT_LE(c.ScreenShots_Saved[size_t(i)]->width(), 640);
        EXPECT_FALSE(c.RattingNum[size_t(i)].empty());
    }
}

}  // namespace
}  // namespace ember
