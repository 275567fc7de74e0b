/*
 * Builds the main menu: a 3D backdrop, a canvas of buttons over it and the dialogs those buttons
 * lead to. One MainMenuUiController on the canvas is the hub: the helpers wire buttons to its
 * methods and hand it references to the panels they make. The settings and quit dialogs also carry
 * controllers of their own, which take the clicks made inside them. Creation order matters, as
 * objects made later on the canvas cover earlier ones and the banner needs the finished dialogs.
 */
#include "game/scenes/main_menu_scene.h"

#include "engine/core/world.h"
#include "engine/ui/widget.h"
#include "game/crosspromo/more_games_ui.h"
#include "game/frontend/link_settings.h"
#include "game/frontend/main_menu_ui_controller.h"
#include "game/frontend/menu_dialogs.h"
#include "game/scenes/bind.h"
#include "game/scenes/helicopter_model.h"
#include "game/scenes/long_lived_services.h"
#include "game/scenes/menu_art.h"
#include "game/scenes/menu_common.h"
#include "game/scenes/skin_store_panel.h"
#include "game/scenes/ui_kit.h"

namespace ember {
namespace {

using ui_kit::Rect;

// Slightly see-through at alpha 0.88, while the danger and reward colours are solid.
const Vec4 kMenuButton{0.1f, 0.13f, 0.19f, 0.88f};
const Vec4 kDanger{0.62f, 0.2f, 0.17f, 1.f};
const Vec4 kReward{0.2f, 0.5f, 0.85f, 1.f};
const Vec4 kSoftText{0.78f, 0.84f, 0.92f, 1.f};

// Makes the shared frame of a dialog: a root holding a dimming layer and, made after it so that it
// lies on top, a centred card with a title. The root is returned for controllers and for showing
// or hiding the whole; `body` receives the card, so that rows are placed from the card's edges and
// not the screen's.
SceneObject& dialog(World& world, SceneObject& parent, const std::string& name, Vec2 size,
                    const std::string& title, SceneObject*& body) {
    SceneObject& root = world.create(name, &parent);
    ui_kit::backdrop(world, root, "Dim", {0.f, 0.f, 0.f, 0.6f});
    Image& card = ui_kit::image(world, root, "Card", {Vec2(0.5f), Vec2(0.f), size}, ui_kit::kCard);
    ui_kit::text(world, card.object(), "Title", {{0.5f, 0.f}, {0.f, 50.f}, {size.x - 40.f, 60.f}},
                 title, 44.f, ui_kit::kAccent);
    body = &card.object();
    // Starts hidden, dimming layer included, since both hang under the root.
    root.setActive(false);
    return root;
}

// Adds a label on the left and a switch on the right at the same height `y` below the card's top.
// The image is returned so that a controller can hold it, and `button` is set to the button on
// that same object for wiring clicks. The switch is made showing "on", whatever the stored setting
// is.
Image& toggleRow(World& world, SceneObject& card, const std::string& name, const std::string& label,
                 float y, Button*& button) {
    Text& t = ui_kit::text(world, card, name + "Label", {{0.f, 0.f}, {60.f, y}, {260.f, 56.f}},
                           label, 36.f);
    t.align = TextAlign::left;
    // With the pivot on the left edge, x = 60 is where the words begin, not the middle of the
    // label.
    t.pivot = Vec2(0.f, 0.5f);
    Image& toggle =
        ui_kit::image(world, card, name + "Toggle", {{1.f, 0.f}, {-120.f, y}, {128.f, 64.f}},
                      Vec4(1.f), menu_art::toggleOn());
    button = &toggle.object().add<Button>();
    return toggle;
}

// Fills the settings dialog and stores its root in the menu controller. The switches and Back go
// to the dialog's own controller, the privacy button to a PolicyUI that sits on the button itself.
void buildSettings(World& world, SceneObject& canvas, MainMenuUiController& menu,
                   const LinkSettings& links) {
    SceneObject* card = nullptr;
    SceneObject& root = dialog(world, canvas, "SettingsUI", {560.f, 470.f}, "Settings", card);
    auto& options = root.add<OptionsUIController>();
    // The order is on first, then off.
    options.onOffSprite = {menu_art::toggleOn(), menu_art::toggleOff()};
    Button* music = nullptr;
    Button* sound = nullptr;
    // toggleRow sets `music` and `sound` as it runs, so the onClick lines that dereference them
    // have to come after both calls.
    options.Music = Ref<Image>(&toggleRow(world, *card, "Music", "Music", 150.f, music));
    options.Sound = Ref<Image>(&toggleRow(world, *card, "Sound", "Sound effects", 235.f, sound));
    onClick(*music, options, &OptionsUIController::MusicClicked);
    onClick(*sound, options, &OptionsUIController::SoundClicked);

    Button& policy = ui_kit::textButton(world, *card, "PrivacyPolicy",
                                        {{0.5f, 0.f}, {0.f, 320.f}, {300.f, 56.f}},
                                        "Privacy policy", kMenuButton);
    auto& policyUi = policy.object().add<PolicyUI>();
    policyUi.accountName = Accounts(links.account);
    policyUi.privacyPolicyUrls = links.privacyPolicies;
    onClick(policy, policyUi, &PolicyUI::PrivacyPolicyBtn);

    Button& back = ui_kit::textButton(world, *card, "SettingsBack",
                                      {{0.5f, 1.f}, {0.f, -50.f}, {240.f, 64.f}}, "Back");
    onClick(back, options, &OptionsUIController::BackPressed);
    menu.SettingsUI = Ref<SceneObject>(&root);
}

// Fills the quit dialog from the top down: question, promoted games, two link buttons, then the
// answers along the bottom edge. Every button here calls the dialog's own controller; the menu
// controller only receives the root.
void buildQuit(World& world, SceneObject& canvas, MainMenuUiController& menu,
               const LinkSettings& links) {
    SceneObject* card = nullptr;
    SceneObject& root = dialog(world, canvas, "ExitUI", {720.f, 520.f}, "Leaving already?", card);
    root.setTag("QuitUI");
    auto& quit = root.add<QuitUIController>();
    quit.developerPageUrl = links.developerPage;
    quit.rateUsUrl = links.rateUsPage;
    quit.promotedGameUrls = links.promotedGames;
    ui_kit::text(world, *card, "Question", {{0.5f, 0.f}, {0.f, 112.f}, {640.f, 40.f}},
                 "The fires will wait for you. Quit the game?", 28.f, kSoftText);

    ui_kit::text(world, *card, "TryAlso", {{0.5f, 0.f}, {0.f, 178.f}, {640.f, 34.f}},
                 "Try our other games", 26.f, kSoftText);
    // Each promoted game has its own handler without arguments, so this table pairs button i with
    // its method. Its order must match that of the names in the link settings.
    void (QuitUIController::*games[3])() = {&QuitUIController::Game1Pressed,
                                            &QuitUIController::Game2Pressed,
                                            &QuitUIController::Game3Pressed};
    for (int i = 0; i < 3; ++i) {
        // Centres fall at x = -215, 0 and 215. At 200 wide that leaves gaps of 15 and a row of
        // 630, inside the 720 card.
        Button& g = ui_kit::textButton(world, *card, "PromotedGame" + std::to_string(i + 1),
                                       {{0.5f, 0.f}, {float(i - 1) * 215.f, 236.f}, {200.f, 60.f}},
                                       links.promotedGameNames[size_t(i)], kMenuButton);
        onClick(g, quit, games[i]);
    }
    Button& more = ui_kit::textButton(world, *card, "QuitMoreGames",
                                      {{0.5f, 0.f}, {-110.f, 316.f}, {200.f, 56.f}}, "More games",
                                      kMenuButton);
    onClick(more, quit, &QuitUIController::MoreGamesPressed);
    Button& rate =
        ui_kit::textButton(world, *card, "QuitRateUs", {{0.5f, 0.f}, {110.f, 316.f}, {200.f, 56.f}},
                           "Rate us", kMenuButton);
    onClick(rate, quit, &QuitUIController::RateUsPressed);

    // Centres at -140 and 140 with a width of 240 keep the two answers 40 apart.
    Button& yes =
        ui_kit::textButton(world, *card, "QuitYes", {{0.5f, 1.f}, {-140.f, -54.f}, {240.f, 70.f}},
                           "Yes, quit", kDanger);
    onClick(yes, quit, &QuitUIController::YesPressed);
    Button& no = ui_kit::textButton(world, *card, "QuitNo",
                                    {{0.5f, 1.f}, {140.f, -54.f}, {240.f, 70.f}}, "Keep flying");
    onClick(no, quit, &QuitUIController::NoPressed);
    menu.ExitUI = Ref<SceneObject>(&root);
}

void buildButtons(World& world, SceneObject& canvas, MainMenuUiController& menu) {
    // Title, top left.
    const Rect titleRect{{0.f, 0.f}, {70.f, 38.f}, {720.f, 100.f}, Vec2(0.f)};
    shadowedText(world, canvas, "GameTitle", titleRect, "EMBER PATROL", 84.f, ui_kit::kAccent);
    const Rect tagRect{{0.f, 0.f}, {74.f, 128.f}, {720.f, 40.f}, Vec2(0.f)};
    shadowedText(world, canvas, "Tagline", tagRect, "Fly in. Put it out. Fly home.", 30.f,
                 Vec4(1.f));
    // shadowedText makes a text and a shadow under the given name plus "Shadow". Both need the
    // same alignment or the shadow would drift from its words. The results of find are used
    // unchecked, so a renamed title must be renamed here too.
    for (const char* name : {"GameTitle", "GameTitleShadow", "Tagline", "TaglineShadow"})
        canvas.find(name)->get<Text>()->align = TextAlign::left;

    // The menu column, left.
    SceneObject& column = world.create("MenuColumn", &canvas);
    // An invisible image that only gives the column a rectangle for its buttons to be placed in.
    // It is not a raycast target, so it takes no clicks itself. Its middle lies 30 below the
    // canvas's middle, so it spans from 139 above that to 199 below.
    Image& columnArea = column.add<Image>();
    columnArea.anchorMin = columnArea.anchorMax = Vec2(0.f, 0.5f);
    columnArea.pivot = Vec2(0.f, 0.5f);
    columnArea.anchoredPosition = Vec2(70.f, 30.f);
    columnArea.size = Vec2(340.f, 338.f);
    columnArea.colour = Vec4(0.f);
    columnArea.raycastTarget = false;

    Button& play = ui_kit::textButton(
        world, column, "Play", {{0.f, 0.f}, {0.f, 0.f}, {340.f, 80.f}}, "PLAY", ui_kit::kAccent);
    // A top-left pivot makes the position the button's corner, flush with the column's edge.
    play.object().get<Image>()->pivot = Vec2(0.f);
    onClick(play, menu, &MainMenuUiController::Play);

    struct Entry {
        const char* name;
        const char* label;
        void (MainMenuUiController::*action)();
    };
    const Entry entries[] = {{"Store", "Helicopters", &MainMenuUiController::storePressed},
                             {"Settings", "Settings", &MainMenuUiController::settingPressed},
                             {"RateUs", "Rate us", &MainMenuUiController::ratePressed},
                             {"MoreGames", "More games", &MainMenuUiController::MoreGamesPressed}};
    // Play ends at 80, so the list starts 12 below it. Steps of 62 with buttons 52 high leave gaps
    // of 10; the fourth starts at 278 and ends at 330, within the column's 338. A fifth entry
    // would need a taller column.
    float y = 92.f;
    for (const Entry& e : entries) {
        Button& b = ui_kit::textButton(world, column, e.name, {{0.f, 0.f}, {0.f, y}, {340.f, 52.f}},
                                       e.label, kMenuButton);
        b.object().get<Image>()->pivot = Vec2(0.f);
        onClick(b, menu, e.action);
        y += 62.f;
    }

    // Quit, top right.
    Button& quit = ui_kit::textButton(world, canvas, "Quit",
                                      {{1.f, 0.f}, {-58.f, 58.f}, Vec2(72.f)}, "X", kDanger);
    onClick(quit, menu, &MainMenuUiController::CrossPressed);

    // The two rewards, bottom right, under the promotion card and clear of
    // the more-games banner strip.
    Ref<MainMenuUiController> ref(&menu);
    // Makes a two-line button: the label moves up 12 and the hint sits 22 below the middle. `x` is
    // the centre measured from the right edge; -420 and -150 leave 20 between buttons 250 wide.
    auto reward = [&](const char* name, const char* label, const char* hint, float x) {
        Button& b = ui_kit::textButton(world, canvas, name,
                                       {{1.f, 1.f}, {x, -216.f}, {250.f, 84.f}}, label, kReward);
        Text* l = b.object().find("Label")->get<Text>();
        l->fontSize = 30.f;
        l->anchoredPosition = Vec2(0.f, -12.f);
        ui_kit::text(world, b.object(), "Hint", {{0.5f, 0.5f}, {0.f, 22.f}, {240.f, 28.f}}, hint,
                     20.f, Vec4(0.9f, 0.95f, 1.f, 0.9f));
        return &b;
    };
    Button* removeAds = reward("RemoveAds", "No ads", "watch a video", -420.f);
    // These handlers take an argument, so they are wrapped in a lambda. It holds a copy of the Ref
    // and tests it on each click, so nothing is called once the controller is gone.
    removeAds->addClickListener([ref] {
        if (ref) ref->RemoveAds("remove_ads");
    });
    Button* unlockAll = reward("UnlockAll", "Unlock all", "watch a video", -150.f);
    unlockAll->addClickListener([ref] {
        if (ref) ref->UnlockAll("unlock_all");
    });
}

}  // namespace

// Sets up the whole scene. The skins are loaded once and shared by the backdrop and the store
// panel, and the links feed the menu, settings and quit controllers.
void buildMainMenuScene(World& world) {
    buildLongLivedServices(world);
    const SkinCatalogue skins = loadSkins(world.assetPath("skins/skins.json"));
    const LinkSettings links = loadLinkSettings(world.assetPath("settings/links.json"));
    BackdropView view;
    view.distance = 19.f;
    view.height = 4.f;
    view.lookOffset = Vec2(-6.f, -1.f);
    buildMenuBackdrop(world, skins, view);

    SceneObject& canvas = menuCanvas(world, "MainMenuCanvas");
    auto& menu = canvas.add<MainMenuUiController>();
    menu.canvas = Ref<SceneObject>(&canvas);
    menu.storePageUrl = links.storePage;
    buildButtons(world, canvas, menu);

    // Cross-promotion plugs in here: a slot for the promotion view and the
    // more-games panel, both empty until that feature fills them.
    SceneObject& slot = world.create("PromotionSlot", &canvas);
    slot.setActive(true);
    // Under the promotion card: the interstitial with one featured game.
    // Made before the panel, so the panel covers it.
    addFeaturedGameButton(world, canvas, {{1.f, 0.f}, {-175.f, 424.f}, {270.f, 52.f}}, kMenuButton);
    SceneObject& more = world.create("MoreGamesPanel", &canvas);
    more.setActive(false);
    menu.MoreGamesPanel = Ref<SceneObject>(&more);
    const MoreGamesPanelViews promo = addCrossPromotionToMenu(world, &more, &slot);
    // The back button may be null, in which case there is nothing to wire.
    if (promo.back) onClick(*promo.back, menu, &MainMenuUiController::BackMoreGamesPressed);

    // The store, settings and quit dialogs are made after the menu's buttons so that they cover
    // them. buildSettings and buildQuit also set menu.SettingsUI and menu.ExitUI, which the banner
    // call below reads, so it has to stay last.
    SkinStorePanel store = buildSkinStorePanel(world, canvas, skins, "StoreUI", false);
    menu.StoreUI = Ref<SceneObject>(store.root);
    buildSettings(world, canvas, menu, links);
    buildQuit(world, canvas, menu, links);
    // The banner is drawn over the dialogs, so it steps aside while one is open.
    addMoreGamesBannerSpot(world, canvas,
                           {&more, store.root, menu.SettingsUI.get(), menu.ExitUI.get()});
}

}  // namespace ember
