/*
 * Runs the whole main menu with its dialogs, pressing buttons by name and checking the effects:
 * stored prefs, analytics events, advert calls, opened addresses and scene changes. Scene tests
 * begin with openSettled, which leaves a menu ready for presses; some results come about a tenth
 * of a second after the press, so time is run before looking. The sound and music flags are stored
 * the other way round from what one expects: 0 is on. The Links tests at the end need no scene and
 * call the link functions directly.
 */
#include "engine/core/log.h"
#include "engine/ui/ui_system.h"
#include "game/core/constants.h"
#include "game/core/sound_controller.h"
#include "game/frontend/link_settings.h"
#include "game/frontend/main_menu_ui_controller.h"
#include "game/frontend/menu_dialogs.h"
#include "game/frontend/menu_scene_fixture.h"
#include "game/scenes/menu_art.h"

namespace ember {
namespace {

using testing::MenuSceneFixture;
using Events = std::vector<std::string>;

TEST(MainMenu, EveryStartResetsRemoveAdsKeepsTheScreenAwakeAndReportsTheVisit) {
    MenuSceneFixture f;
    // Set before the menu opens, so the "false" below can only come from the menu's start.
    f.world.prefs().setString("RemoveAds", "true");
    f.openSettled("MainMenu");
    EXPECT_EQ(f.world.prefs().getString("RemoveAds"), "false");
    EXPECT_TRUE(f.world.app().screenKeptAwake());
    EXPECT_EQ(f.analytics->count("Main Menu"), 1);
    EXPECT_GE(f.adverts->count("showBanner"), 1);
    EXPECT_EQ(AdsManager::Instance(f.world)->GetCanvas(), f.object("MainMenuCanvas"));
}

TEST(MainMenu, RemoveAdsThenUnlockAllBeforeTheRewardGrantsUnlockAllOnce) {
    MenuSceneFixture f;
    f.openSettled("MainMenu");
    f.press("RemoveAds");
    f.press("UnlockAll");
    f.press("UnlockAll");
    EXPECT_EQ(f.adverts->videosShown, 3);
    AdsManager* ads = AdsManager::Instance(f.world);
    // Three videos were asked for but one callback is waiting: each request replaces the one
    // before, so the reward goes to the last button pressed and Remove Ads is forgotten.
    EXPECT_EQ(ads->rewardedVideoCallBackCount(), 1u);

    f.adverts->grant();
    EXPECT_EQ(f.world.prefs().getString("unlockedMissions"), "3_20");
    EXPECT_EQ(f.world.prefs().getString("RemoveAds"), "false");
    EXPECT_EQ(f.analytics->count("Unlock All  Purchase Sucessful"), 1);
    EXPECT_EQ(f.analytics->count("Remove Ads Purchase Sucessful"), 0);
    // The callback is used up by the grant, so another reward could not unlock a second time.
    EXPECT_EQ(ads->rewardedVideoCallBackCount(), 0u);

    // Unlocked everything: the mission screen opens all three.
    f.press("Play");
    // Play changes the scene a tenth of a second after the press; 0.15 s is just past that.
    f.driver.runSeconds(0.15);
    ASSERT_EQ(f.world.sceneName(), "MissionSelection");
    for (const char* m : {"Mission1", "Mission2", "Mission3"})
        EXPECT_TRUE(f.button(m)->interactable()) << m;
}

TEST(MainMenu, RemoveAdsLastsUntilTheMenuStartsAgain) {
    MenuSceneFixture f;
    f.openSettled("MainMenu");
    f.press("RemoveAds");
    f.adverts->grant();
    EXPECT_EQ(f.world.prefs().getString("RemoveAds"), "true");
    EXPECT_EQ(f.analytics->count("Remove Ads Purchase Sucessful"), 1);
    // With RemoveAds at "true" the manager drops the request before it reaches the advert service.
    AdsManager::Instance(f.world)->ShowInterstitial(false);
    EXPECT_EQ(f.adverts->count("interstitial"), 0);
    f.openSettled("MainMenu");
    EXPECT_EQ(f.world.prefs().getString("RemoveAds"), "false");
}

TEST(MainMenu, PlayWaitsATenthOfASecondEvenWithSoundOff) {
    MenuSceneFixture f;
    // 1 switches the sound off.
    Constants::setSound(f.world.prefs(), 1);
    f.openSettled("MainMenu");
    // Called for its side effect: it returns the sounds started since the last call and begins a
    // new count, so the check at the end sees only the press.
    f.soundsStarted();
    f.press("Play");
    // 0.05 s falls before the tenth of a second and 0.15 s in all falls after it, which brackets
    // the wait without needing an exact frame.
    f.driver.runSeconds(0.05);
    EXPECT_EQ(f.world.sceneName(), "MainMenu");
    f.driver.runSeconds(0.1);
    EXPECT_EQ(f.world.sceneName(), "MissionSelection");
    EXPECT_EQ(f.soundsStarted(), 0);
}

TEST(MainMenu, RateOpensThisGamesStorePageAfterTheClick) {
    MenuSceneFixture f;
    f.openSettled("MainMenu");
    f.press("RateUs");
    // Nothing is opened in the press itself; the address follows after the same short wait as
    // Play.
    EXPECT_TRUE(f.world.app().openedUrls().empty());
    f.driver.runSeconds(0.12);
    ASSERT_EQ(f.world.app().openedUrls().size(), 1u);
    EXPECT_EQ(f.world.app().openedUrls()[0],
              loadLinkSettings(f.world.assetPath("settings/links.json")).storePage);
}

TEST(MainMenu, MoreGamesPanelOpensWithItsEventAndTheBackKeyClosesOnlyTheQuitDialog) {
    MenuSceneFixture f;
    f.openSettled("MainMenu");
    f.press("MoreGames");
    EXPECT_TRUE(f.object("MoreGamesPanel")->activeSelf());
    EXPECT_EQ(f.analytics->count("More Games"), 1);
    f.world.findFirst<MainMenuUiController>()->BackMoreGamesPressed();
    EXPECT_FALSE(f.object("MoreGamesPanel")->activeSelf());

    f.press("Settings");
    // Escape with the settings open must leave them open. Only the quit dialog answers the key,
    // and there it closes the dialog rather than the game.
    f.driver.pressKey("escape");
    f.driver.runFrames(2);
    EXPECT_TRUE(f.shown("SettingsUI"));
    f.press("SettingsBack");
    f.press("Quit");
    ASSERT_TRUE(f.shown("ExitUI"));
    f.driver.pressKey("escape");
    f.driver.runFrames(2);
    EXPECT_FALSE(f.shown("ExitUI"));
    EXPECT_EQ(f.world.sceneName(), "MainMenu");
}

// One stored sound flag with what the dialog shows for it and what a press leaves behind.
struct ToggleCase {
    const char* name;
    int storedSound;  // -1: no key
    bool soundShownOn;
    int soundAfterPress;
};

class SettingsToggles : public ::testing::TestWithParam<ToggleCase> {};

// A fresh install stores both flags as on; a stored 2 reads as off and a
// press switches it on.
TEST_P(SettingsToggles, ShowTheStoredFlagsAndFlipThem) {
    const ToggleCase& c = GetParam();
    MenuSceneFixture f;
    // For -1 the key is left out altogether, which stands for a fresh install.
    if (c.storedSound >= 0) f.world.prefs().setInt("sound", c.storedSound);
    f.openSettled("MainMenu");
    f.press("Settings");
    Prefs& prefs = f.world.prefs();
    // The default of -1 tells a stored 0 from a missing key, so this also checks that the menu has
    // written the flag.
    EXPECT_EQ(prefs.getInt("music", -1), 0);
    // A stored 2 is shown as off but not rewritten until the toggle is pressed.
    EXPECT_EQ(prefs.getInt("sound", -1), c.storedSound < 0 ? 0 : c.storedSound);
    auto sprite = [&](const char* name) { return f.object(name)->get<Image>()->sprite; };
    EXPECT_EQ(sprite("MusicToggle"), menu_art::toggleOn());
    EXPECT_EQ(sprite("SoundToggle"), c.soundShownOn ? menu_art::toggleOn() : menu_art::toggleOff());

    f.press("SoundToggle");
    // A press on 0 stores 1, and a press on 2 stores 0; adding one or flipping a bit would leave 2
    // switched off.
    EXPECT_EQ(prefs.getInt("sound"), c.soundAfterPress);
    EXPECT_EQ(sprite("SoundToggle"),
              c.soundAfterPress == 0 ? menu_art::toggleOn() : menu_art::toggleOff());
}

// The last argument names each run after its case, so a failure says "fresh" or "two" instead of a
// number.
INSTANTIATE_TEST_SUITE_P(Stored, SettingsToggles,
                         ::testing::Values(ToggleCase{"fresh", -1, true, 1},
                                           ToggleCase{"two", 2, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsDialog, MusicToggleStopsAndStartsTheMenuMusic) {
    MenuSceneFixture f;
    f.openSettled("MainMenu");
    f.press("Settings");
    // Entry 0 of the controller's sources is the menu music. The toggle has to act on the playing
    // source at once as well as store the flag.
    AudioSource* music = GameController::Instance(f.world).soundController->audio[0].get();
    ASSERT_TRUE(music->isPlaying());
    f.press("MusicToggle");
    EXPECT_EQ(f.world.prefs().getInt("music"), 1);
    EXPECT_FALSE(music->isPlaying());
    f.press("MusicToggle");
    EXPECT_EQ(f.world.prefs().getInt("music"), 0);
    EXPECT_TRUE(music->isPlaying());
}

TEST(SettingsDialog, FirstOpeningClicksTwiceLaterOpeningsOnce) {
    MenuSceneFixture f;
    f.openSettled("MainMenu");
    // Drops the sounds of opening the menu, so each check below counts one press only.
    f.soundsStarted();
    f.press("Settings");
    // The press clicks, and the first showing of the dialog starts a second sound; later showings
    // do not.
    EXPECT_EQ(f.soundsStarted(), 2);
    f.press("SettingsBack");
    EXPECT_EQ(f.soundsStarted(), 1);
    EXPECT_FALSE(f.shown("SettingsUI"));
    f.press("Settings");
    EXPECT_EQ(f.soundsStarted(), 1);
}

TEST(QuitDialog, GameExitIsSentOnceNoClosesYesQuits) {
    MenuSceneFixture f;
    f.openSettled("MainMenu");
    f.press("Quit");
    EXPECT_EQ(f.analytics->count("Game Exit"), 1);
    EXPECT_EQ(f.object("ExitUI")->tag(), "QuitUI");
    f.press("QuitNo");
    EXPECT_FALSE(f.shown("ExitUI"));
    f.press("Quit");
    // Still one: the event belongs to the first opening of the dialog, not to each press on Quit.
    EXPECT_EQ(f.analytics->count("Game Exit"), 1);
    EXPECT_FALSE(f.world.app().quitRequested());
    f.press("QuitYes");
    EXPECT_TRUE(f.world.app().quitRequested());
}

TEST(QuitDialog, LinksOpenTheirAddressesWithoutClosingTheDialog) {
    MenuSceneFixture f;
    f.openSettled("MainMenu");
    const LinkSettings links = loadLinkSettings(f.world.assetPath("settings/links.json"));
    f.press("Quit");
    for (const char* b :
         {"QuitMoreGames", "QuitRateUs", "PromotedGame1", "PromotedGame2", "PromotedGame3"})
        f.press(b);
    // Compares the whole list, so a wrong order, a missing address or one opened twice fails as
    // well.
    EXPECT_EQ(
        f.world.app().openedUrls(),
        (std::vector<std::string>{links.developerPage, links.rateUsPage, links.promotedGames[0],
                                  links.promotedGames[1], links.promotedGames[2]}));
    EXPECT_TRUE(f.shown("ExitUI"));
}

TEST(PrivacyPolicy, OpensTheBuildAccountsPolicyAndNothingForNone) {
    MenuSceneFixture f;
    f.openSettled("MainMenu");
    const LinkSettings links = loadLinkSettings(f.world.assetPath("settings/links.json"));
    // Accounts count from 1 and 0 means none. Without this check, an account of 0 would make the
    // index below wrap round to a huge number.
    ASSERT_GE(links.account, 1);
    f.press("Settings");
    f.press("PrivacyPolicy");
    EXPECT_EQ(f.world.app().openedUrls(),
              std::vector<std::string>{links.privacyPolicies[size_t(links.account - 1)]});
    PolicyUI* policy = f.object("PrivacyPolicy")->get<PolicyUI>();
    policy->accountName = Accounts::None;
    policy->PrivacyPolicyBtn();
    // Still the one address from the first press: with no account the button opens nothing.
    EXPECT_EQ(f.world.app().openedUrls().size(), 1u);
}

// An address and whether openLink may pass it on.
struct UrlCase {
    const char* url;
    bool opened;
};

TEST(Links, OnlyHttpsAddressesOpenTheRestLogAWarning) {
    const UrlCase cases[] = {
        {"https://example.org/game", true}, {"", false},         {"http://example.org/game", false},
        {"market://details?id=x", false},   {"https://", false}, {"javascript:alert(1)", false}};
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.url);
        AppServices app;
        LogCapture log;
        EXPECT_EQ(openLink(app, c.url, "store page"), c.opened);
        EXPECT_EQ(app.openedUrls().size(), c.opened ? 1u : 0u);
        if (!c.opened) {
            EXPECT_TRUE(log.contains("not an https address"));
        }
    }
}

TEST(Links, AMissingFileOrFieldLeavesTheLinkClosed) {
    LogCapture log;
    // A failed load gives default settings, with empty links and account 0, and names the file in
    // the log. An empty link is one that openLink refuses.
    const LinkSettings none = loadLinkSettings("/nonexistent/links.json");
    EXPECT_TRUE(none.storePage.empty());
    EXPECT_EQ(none.account, 0);
    EXPECT_TRUE(log.contains("links.json"));
}

// The menu is laid out on a 16:9 screen with things anchored to the top and
// the bottom. On a wide phone and on a 4:3 tablet every button, of the menu
// and of its dialogs, still answers a press at its middle and near its top
// and bottom edges: none lies over another or under the banner strip.
TEST(MainMenu, EveryButtonCanBePressedOnWideAndSquareScreens) {
    for (const Vec2 screen : {Vec2(1280.f, 720.f), Vec2(1560.f, 720.f), Vec2(1024.f, 768.f)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        MenuSceneFixture f(false);  // the shipped house adverts and catalogue
        // Set before the menu opens, so the layout is made for this screen from the start.
        f.driver.backend().setScreenSize(screen);
        f.openSettled("MainMenu");
        // The banner and the featured game arrive later than the menu and could cover buttons, so
        // testing sooner would prove little. The wait ends after 1200 frames at most.
        ASSERT_TRUE(f.driver.runUntil([&] { return f.shown("Banner") && f.shown("FeaturedGame"); },
                                      60 * 20));
        UiSystem* ui = f.world.findSubsystem<UiSystem>();
        ASSERT_TRUE(ui);
        const auto expectPressable = [&](const char* name) {
            Button* b = f.button(name);
            ASSERT_TRUE(b && f.shown(name)) << name;
            // The rectangle holds x, y, width and height, so z is the width and w the height.
            const Vec4 r = b->screenRect();
            const float x = r.x + r.z * 0.5f;
            // Three heights in the middle column: a button 80 high at y 100 is tried at 104, 140
            // and 176. Staying 4 inside the edges avoids the border itself.
            for (const float y : {r.y + 4.f, r.y + r.w * 0.5f, r.y + r.w - 4.f})
                EXPECT_EQ(ui->handlerAt({x, y}), b) << name << " at " << x << "," << y;
        };
        for (const char* name : {"Play", "Store", "Settings", "RateUs", "MoreGames", "Quit",
                                 "RemoveAds", "UnlockAll", "FeaturedGame"})
            expectPressable(name);
        f.press("Quit");
        for (const char* name : {"QuitYes", "QuitNo", "PromotedGame1", "QuitRateUs"})
            expectPressable(name);
        // Each dialog is closed before the next one opens, because an open dialog would take the
        // presses meant for the menu below it.
        f.press("QuitNo");
        f.press("Settings");
        for (const char* name : {"MusicToggle", "SoundToggle", "PrivacyPolicy", "SettingsBack"})
            expectPressable(name);
        f.press("SettingsBack");
        f.press("Store");
        // The store can stay open, as the next screen size starts with a fixture of its own.
        for (const char* name : {"SelectSkin", "NextSkin", "CloseStore"}) expectPressable(name);
    }
}

}  // namespace
}  // namespace ember
