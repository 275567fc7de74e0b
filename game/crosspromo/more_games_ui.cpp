/*
 * Assembles the cross-promotion's scene objects in code: overlay templates, the menu promotion,
 * the more-games panel and the two on-screen controls. The builders only create widgets, place
 * them and store references in the views; the views fill in names, pictures and ratings later,
 * once the catalogue is ready. addMoreGameData makes the catalogue and hangs the four overlay
 * templates on it, while the menu and panel builders load the settings for themselves. Shared
 * helpers give the interstitial and the panel one featured-game layout, and the banner, promotion
 * and shelf one kind of item.
 */
#include "game/crosspromo/more_games_ui.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/widget.h"
#include "game/crosspromo/crosspromo_settings.h"
#include "game/crosspromo/more_game_data.h"
#include "game/crosspromo/more_games_controls.h"
#include "game/crosspromo/more_games_loading.h"
#include "game/crosspromo/more_games_main_menu.h"
#include "game/crosspromo/more_games_shelf.h"
#include "game/frontend/menu_navigation.h"
#include "game/scenes/bind.h"
#include "game/scenes/ui_kit.h"

namespace ember {
namespace {

using ui_kit::Rect;

const Vec4 kCardColour{0.08f, 0.1f, 0.14f, 1.f};
const Vec4 kStarOn{1.f, 0.78f, 0.2f, 1.f};
const Vec4 kStarOff{1.f, 1.f, 1.f, 0.18f};
const Vec4 kCloseColour{0.3f, 0.32f, 0.38f, 1.f};
// Canvas units the bottom overlays keep above the screen's bottom edge: the
// ads service's banner strip (90) and a little air.
constexpr float kBannerClear = 96.f;

// The X in a card's top right corner; the escape key (a pad's B) presses it.
Button& cardCloseButton(World& world, SceneObject& card, const std::string& name) {
    // The button hangs by its own top right corner, 20 units in from the card's top and right
    // edges.
    Button& b = ui_kit::textButton(
        world, card, name, {Vec2(1.f, 0.f), Vec2(-20.f, 20.f), {64.f, 64.f}, Vec2(1.f, 0.f)}, "X",
        kCloseColour);
    b.heldKey = "escape";
    return b;
}

// Five stars in a row, white for tinting; the rating fills it from the left.
std::shared_ptr<const Sprite> starStrip() {
    // Drawn on the first call and kept for the life of the program; the dim row and the bright row
    // on top of it share this one sprite.
    static const std::shared_ptr<const Sprite> strip = [] {
        const int h = 48, w = h * 5;
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 0);
        const float pi = 3.14159265f;
        // Works in polar form. The angle from the top point is folded into one 72 degree sector,
        // and t runs from 0 midway between two points to 1 at a point. The outline's radius
        // therefore swings from 0.42 in the notches to 0.94 at the tips, which stay inside the
        // star's own square and so never touch the next star.
        auto inStar = [&](float u, float v) {  // u, v in [-1, 1], y down
            const float r = std::sqrt(u * u + v * v);
            float a = std::atan2(u, -v);  // 0 at the top point
            const float sector = 2.f * pi / 5.f;
            a = std::fmod(std::fabs(a), sector);
            const float t = std::fabs(a - sector * 0.5f) / (sector * 0.5f);  // 1 at a point
            return r <= 0.42f + 0.52f * t * t;
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int cover = 0;
                // Four samples per pixel, at a quarter and three quarters of its width and height,
                // smooth the edge. x % h starts the shape again every 48 pixels: x = 100 gives
                // column 4 of the third star.
                for (int s = 0; s < 4; ++s) {
                    const float fx = float(x % h) + 0.25f + 0.5f * float(s & 1);
                    const float fy = float(y) + 0.25f + 0.5f * float(s >> 1);
                    cover += inStar(fx / float(h) * 2.f - 1.f, fy / float(h) * 2.f - 1.f);
                }
                uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
                p[0] = p[1] = p[2] = 255;
                // Coverage becomes alpha in steps: 0 to 4 samples inside give 0, 63, 127, 191 and
                // 255.
                p[3] = uint8_t(cover * 255 / 4);
            }
        return Sprite::whole(std::make_shared<Texture>(w, h, std::move(px)));
    }();
    return strip;
}

// Lays a bright row exactly over a dim one and hands the bright one back through `fill`, which
// must not be null; the view later sets its fillAmount. At 0.9 on a 200 unit row, 180 units light
// up, which is four and a half stars. Callers keep the 5 to 1 shape of the strip, or the stars
// would stretch.
Image& stars(World& world, SceneObject& parent, const Rect& rect, Ref<Image>* fill) {
    Image& back = ui_kit::image(world, parent, "StarsBack", rect, kStarOff, starStrip());
    back.raycastTarget = false;
    Image& on = ui_kit::image(world, back.object(), "Stars", {Vec2(0.5f), Vec2(0.f), rect.size},
                              kStarOn, starStrip());
    on.raycastTarget = false;
    on.filled = true;
    on.fillMethod = FillMethod::horizontal;
    on.fillOrigin = FillOrigin::start;
    on.fillAmount = 1.f;
    *fill = &on;
    return back;
}

// The featured-game layout shared by the interstitial and the panel.
// `compact` leaves room under it for the panel's row of games.
MoreGames_Loading& featuredGame(World& world, SceneObject& card, const CrossPromoSettings& s,
                                bool compact, const Vec2& cardSize) {
    // The view sits on the card itself and reaches its widgets through the references stored
    // below; it skips a reference that is null.
    auto& view = card.add<MoreGames_Loading>();
    view.fallbackUrl = s.fallbackStoreUrl;
    const float pad = 32.f;
    const Vec2 shot = compact ? Vec2(400.f, 225.f) : Vec2(480.f, 270.f);
    // Squeezes the right column so the panel's row fits under it. In the compact form the download
    // button starts at 96 + 296 * 0.85 = 347.6 and ends at 419.6, while the row begins at 590 - 62
    // - 96 = 432. At full spacing the button would end at 464 and run into the row.
    const float line = compact ? 0.85f : 1.f;  // the right column's spacing
    Image& splash = ui_kit::image(
        world, card, "Splash", {Vec2(0.f), Vec2(pad, 96.f), shot, Vec2(0.f)}, Vec4(1.f), nullptr);
    // The view puts the screenshot in overrideSprite and never touches sprite or colour, so what
    // is set here stays; white leaves the picture untinted.
    splash.sprite = nullptr;
    splash.colour = Vec4(1.f);
    splash.raycastTarget = false;
    view.splash = &splash;
    // The right column begins one gap after the screenshot: 32 + 480 + 32 = 544 in the full
    // layout, which leaves 1000 - 544 - 32 = 424 for the text. The compact one begins at 464 and
    // leaves 504.
    const float right = pad + shot.x + 32.f;
    Image& icon = ui_kit::image(world, card, "Icon",
                                {Vec2(0.f), Vec2(right, 96.f), {128.f, 128.f}, Vec2(0.f)},
                                Vec4(1.f), nullptr);
    icon.sprite = nullptr;
    icon.raycastTarget = false;
    view.icon = &icon;
    const float textWidth = cardSize.x - right - pad;
    Text& title = ui_kit::text(
        world, card, "Title",
        {Vec2(0.f), Vec2(right, 96.f + 144.f * line), {textWidth, 44.f}, Vec2(0.f)}, "", 34.f);
    title.align = TextAlign::left;
    view.title = &title;
    Text& account =
        ui_kit::text(world, card, "Account",
                     {Vec2(0.f), Vec2(right, 96.f + 190.f * line), {textWidth, 30.f}, Vec2(0.f)},
                     "", 22.f, Vec4(0.75f, 0.78f, 0.85f, 1.f));
    account.align = TextAlign::left;
    view.account = &account;
    stars(world, card, {Vec2(0.f), Vec2(right, 96.f + 226.f * line), {200.f, 40.f}, Vec2(0.f)},
          &view.stars);
    // No click handler is attached here: the view's fill() clears this button's listeners on each
    // activation and adds its own, so one added here would be lost.
    Button& download =
        ui_kit::textButton(world, card, "MoreGamesDownload",
                           {Vec2(0.f), Vec2(right, 96.f + 296.f * line), {240.f, 72.f}, Vec2(0.f)},
                           "Download", ui_kit::kAccent);
    view.download = &download;
    return view;
}

SceneObject& interstitialTemplate(World& world, const CrossPromoSettings& s, bool top) {
    SceneObject& root =
        world.createTemplate(top ? "MoreGamesInterstitialTop" : "MoreGamesInterstitialBottom");
    // The view starts its work in onActivate, so the template is kept inactive and waiting for the
    // catalogue begins only when an overlay is switched on.
    root.setActive(false);
    // The backdrop takes every press, so nothing behind the overlay reacts;
    // it is no button, so the keys' highlight never lands on it.
    Image& dim = root.add<Image>();
    // Anchors at opposite corners with a size of 0 stretch the backdrop over its whole parent.
    dim.anchorMin = Vec2(0.f);
    dim.anchorMax = Vec2(1.f);
    dim.size = Vec2(0.f);
    dim.colour = Vec4(0.f, 0.f, 0.f, 0.7f);
    // On a canvas 720 high the top variant covers 36 to 556 and the bottom one 104 to 624, which
    // ends 96 above the lower edge.
    const Vec2 size{1000.f, 520.f};
    // The bottom variant stands clear of the ads service's banner strip.
    Image& card = ui_kit::image(world, root, "Card",
                                {Vec2(0.5f, top ? 0.f : 1.f), Vec2(0.f, top ? 36.f : -kBannerClear),
                                 size, Vec2(0.5f, top ? 0.f : 1.f)},
                                kCardColour);
    card.sprite = nullptr;  // a rounded face stretched this far bulges
    ui_kit::text(world, card.object(), "Heading",
                 {Vec2(0.f), Vec2(32.f, 24.f), {600.f, 52.f}, Vec2(0.f)}, "More Games", 40.f,
                 ui_kit::kAccent)
        .align = TextAlign::left;
    MoreGames_Loading& view = featuredGame(world, card.object(), s, false, size);
    // Keys reach Download and Exit through the menu's highlight, which
    // starts on Download; the escape key (a pad's B) closes the card.
    root.add<MenuFocusOnShow>().first = view.download;
    Button& exit = cardCloseButton(world, card.object(), "MoreGamesExit");
    // Through this reference the view's fill() adds the listener that hides the interstitial. The
    // panel leaves the reference empty, since its X closes the panel instead.
    view.ExitButton = &exit;
    return root;
}

// A MoreGamesList item: the icon as its button, with the name.
SceneObject& itemTemplate(World& world, const std::string& name, float iconSize,
                          bool titleBeside = false) {
    SceneObject& root = world.createTemplate(name);
    Image& face = root.add<Image>();
    face.size = Vec2(iconSize);
    face.colour = Vec4(1.f);
    auto& item = root.add<MoreGamesList>();
    // One image serves as both the button's face and the game's icon, so SetDetail changes what
    // the player presses.
    item.icon = &face;
    item.Download = &root.add<Button>();
    // Under the icon, or beside it in a banner's strip.
    const ui_kit::Rect under{
        Vec2(0.5f, 1.f), Vec2(0.f, 8.f), {iconSize * 2.f, 30.f}, Vec2(0.5f, 0.f)};
    // In the 600 wide banner the icon ends at 8 + 52 = 60, so this title runs from 74 to 324 and
    // stays clear of the button that starts at 382.
    const ui_kit::Rect beside{Vec2(1.f, 0.5f), Vec2(14.f, 0.f), {250.f, 36.f}, Vec2(0.f, 0.5f)};
    Text& title = ui_kit::text(world, root, "Title", titleBeside ? beside : under, "",
                               titleBeside ? 23.f : 22.f);
    if (titleBeside) title.align = TextAlign::left;
    item.title = &title;
    onClick(*item.Download, item, &MoreGamesList::OnButtonClick);
    return root;
}

SceneObject& bannerTemplate(World& world, const CrossPromoSettings& s, bool top) {
    SceneObject& root = world.createTemplate(top ? "MoreGamesBannerTop" : "MoreGamesBannerBottom");
    root.setActive(false);
    // A slim strip: the bottom one sits on the ads service's banner strip,
    // below the menus' last row of buttons.
    Image& strip = root.add<Image>();
    // Anchor and pivot share the same edge, so the strip grows inwards from it: on a 720 high
    // canvas the bottom banner covers 560 to 624.
    strip.anchorMin = strip.anchorMax = Vec2(0.5f, top ? 0.f : 1.f);
    strip.pivot = Vec2(0.5f, top ? 0.f : 1.f);
    strip.anchoredPosition = Vec2(0.f, top ? 12.f : -kBannerClear);
    strip.size = Vec2(600.f, 64.f);
    strip.colour = kCardColour;
    auto& view = root.add<MoreGames_MainMenu>();
    view.developerPageUrl = s.developerPageUrl;
    view.appDetailsUrlPrefix = s.appDetailsUrlPrefix;
    SceneObject& items = world.create("Items", &root);
    Image& holder = items.add<Image>();
    holder.anchorMin = holder.anchorMax = Vec2(0.f, 0.5f);
    holder.pivot = Vec2(0.f, 0.5f);
    holder.anchoredPosition = Vec2(8.f, 0.f);
    holder.size = Vec2(52.f);
    // The holder is invisible and ignores presses; it is there to give the items a frame to be
    // placed in.
    holder.colour = Vec4(0.f);
    holder.raycastTarget = false;
    view.itemsParent = &items;
    view.itemPrefab = &itemTemplate(world, "MoreGamesBannerItem", 52.f, true);
    Button& get = ui_kit::textButton(
        world, root, "Download",
        {Vec2(1.f, 0.5f), Vec2(-68.f, 0.f), {150.f, 48.f}, Vec2(1.f, 0.5f)}, "Play now");
    // The text is found by the child name "Label" that textButton gives it, so a change of that
    // name has to be made here too.
    get.object().find("Label")->get<Text>()->fontSize = 24.f;
    onClick(get, view, &MoreGames_MainMenu::DownloadGameButton);
    Button& close = ui_kit::textButton(
        world, root, "Close", {Vec2(1.f, 0.5f), Vec2(-8.f, 0.f), {48.f, 48.f}, Vec2(1.f, 0.5f)},
        "X", kCloseColour);
    // The handler keeps just the world and looks the catalogue up at the moment of the press, so a
    // press after the catalogue has gone does nothing.
    World* w = &world;
    close.addClickListener([w] {
        if (MoreGameData* c = MoreGameData::Instance(*w)) c->HideMoreGamesBanner();
    });
    return root;
}

}  // namespace

MoreGameData& addMoreGameData(World& world) {
    // This has to be asked before the new component is added, since afterwards the lookup could
    // find the new one.
    const bool first = MoreGameData::Instance(world) == nullptr;
    SceneObject& host = world.create("MoreGameData");
    auto& catalogue = host.add<MoreGameData>();
    if (!first) return catalogue;  // removes itself on creation
    // The settings come first because the templates copy their store addresses out of them.
    catalogue.settings = loadCrossPromoSettings(world);
    catalogue.URL = catalogue.settings.catalogueUrl;
    catalogue.InterstitialTop = &interstitialTemplate(world, catalogue.settings, true);
    catalogue.InterstitialBottom = &interstitialTemplate(world, catalogue.settings, false);
    catalogue.BannerTop = &bannerTemplate(world, catalogue.settings, true);
    catalogue.BannerBottom = &bannerTemplate(world, catalogue.settings, false);
    return catalogue;
}

// The catalogue must exist by the time this view starts: its build() gives up when it finds none
// and is not started a second time.
MoreGames_MainMenu& addMoreGamesPromotion(World& world, SceneObject& slot) {
    const CrossPromoSettings s = loadCrossPromoSettings(world);
    auto& view = slot.add<MoreGames_MainMenu>();
    view.developerPageUrl = s.developerPageUrl;
    view.appDetailsUrlPrefix = s.appDetailsUrlPrefix;
    SceneObject& items = world.create("Items", &slot);
    Image& holder = items.add<Image>();
    holder.anchorMin = holder.anchorMax = Vec2(0.5f, 0.f);
    holder.pivot = Vec2(0.5f, 0.f);
    holder.anchoredPosition = Vec2(0.f, 16.f);
    holder.size = Vec2(128.f);
    holder.colour = Vec4(0.f);
    holder.raycastTarget = false;
    view.itemsParent = &items;
    // In the 270 high default card the icon covers 16 to 144, the name below it 152 to 182, and
    // the button 198 to 254. A larger icon would push the name into the button.
    view.itemPrefab = &itemTemplate(world, "MoreGamesItem", 128.f);
    Button& get = ui_kit::textButton(
        world, slot, "Download",
        {Vec2(0.5f, 1.f), Vec2(0.f, -16.f), {200.f, 56.f}, Vec2(0.5f, 1.f)}, "Play now");
    onClick(get, view, &MoreGames_MainMenu::DownloadGameButton);
    return view;
}

MoreGamesPanelViews addMoreGamesPanelContent(World& world, SceneObject& panel) {
    const CrossPromoSettings s = loadCrossPromoSettings(world);
    MoreGamesPanelViews views;
    // Clear of the banner strip at the bottom of the screen.
    const Vec2 size{1000.f, 590.f};
    // The backdrop takes every press, so the menu under the panel stays put.
    ui_kit::backdrop(world, panel, "MoreGamesBackdrop", Vec4(0.f, 0.f, 0.f, 0.6f));
    // Hung 24 below the top edge, the card ends at 614 on a 720 high canvas, 10 above the space
    // kept for the banner strip.
    Image& card =
        ui_kit::image(world, panel, "MoreGamesCard",
                      {Vec2(0.5f, 0.f), Vec2(0.f, 24.f), size, Vec2(0.5f, 0.f)}, kCardColour);
    card.sprite = nullptr;
    ui_kit::text(world, card.object(), "Heading",
                 {Vec2(0.f), Vec2(32.f, 24.f), {600.f, 52.f}, Vec2(0.f)}, "More Games", 40.f,
                 ui_kit::kAccent)
        .align = TextAlign::left;
    views.featured = &featuredGame(world, card.object(), s, true, size);
    // The button is returned without a handler; until the menu binds one, pressing it closes
    // nothing.
    Button& back = cardCloseButton(world, card.object(), "MoreGamesBack");
    views.back = &back;
    SceneObject& row = world.create("Games", &card.object());
    Image& holder = row.add<Image>();
    holder.anchorMin = holder.anchorMax = Vec2(0.5f, 1.f);
    holder.pivot = Vec2(0.5f, 1.f);
    // The 62 units left under the row make room for the names, which start 8 below their icons and
    // are 30 tall.
    holder.anchoredPosition = Vec2(0.f, -62.f);
    holder.size = Vec2(900.f, 96.f);
    holder.colour = Vec4(0.f);
    holder.raycastTarget = false;
    auto& shelf = row.add<MoreGamesShelf>();
    shelf.itemsParent = &row;
    shelf.itemPrefab = &itemTemplate(world, "MoreGamesShelfItem", 88.f);
    // A name box is twice the icon's width, here 176, so 190 between centres keeps neighbouring
    // names 14 apart; the default of 150 would make them overlap.
    shelf.spacing = 190.f;
    views.shelf = &shelf;
    return views;
}

MoreGamesPanelViews addCrossPromotionToMenu(World& world, SceneObject* moreGamesPanel,
                                            SceneObject* promotionSlot) {
    addMoreGameData(world);
    MoreGamesPanelViews views;
    if (moreGamesPanel) views = addMoreGamesPanelContent(world, *moreGamesPanel);
    if (promotionSlot) {
        // A slot that already has a widget keeps its own place and look. The default card has to
        // be added before the promotion, whose icon and button are anchored to the slot's edges.
        if (!promotionSlot->get<Widget>()) {
            Image& card = promotionSlot->add<Image>();
            card.anchorMin = card.anchorMax = Vec2(1.f, 0.f);
            card.pivot = Vec2(1.f, 0.f);
            card.anchoredPosition = Vec2(-40.f, 116.f);
            card.size = Vec2(270.f, 270.f);
            card.colour = ui_kit::kCard;
            card.sprite = hud_art::panel();
        }
        addMoreGamesPromotion(world, *promotionSlot);
    }
    return views;
}

Button& addFeaturedGameButton(World& world, SceneObject& parent, const ui_kit::Rect& rect,
                              Vec4 face) {
    // The control lives on a parent of the button, not on the button itself, so it stays active
    // and can go on updating while the button is hidden.
    SceneObject& spot = world.create("FeaturedGameSpot", &parent);
    auto& control = spot.add<MoreGamesFeaturedButton>();
    Button& b = ui_kit::textButton(world, spot, "FeaturedGame", rect, "Featured game", face);
    control.button = &b.object();
    // Sets the right state at once, so the button does not appear for a moment before the
    // control's first update.
    b.object().setActive(catalogueHasGame(world));
    onClick(b, control, &MoreGamesFeaturedButton::Show);
    return b;
}

MoreGamesBannerSpot& addMoreGamesBannerSpot(World& world, SceneObject& canvas,
                                            const std::vector<SceneObject*>& coveredBy) {
    SceneObject& o = world.create("MoreGamesBannerSpot", &canvas);
    auto& spot = o.add<MoreGamesBannerSpot>();
    spot.canvas = &canvas;
    // Null entries are dropped, so a caller may pass dialogs that its screen does not have.
    for (SceneObject* c : coveredBy)
        if (c) spot.coveredBy.emplace_back(c);
    return spot;
}

}  // namespace ember
