/*
 * Builds the widget trees of the mission screen and the level screen, and wires their buttons to a
 * controller component on each canvas. Both builders set up the long-lived services first, then
 * the backdrop, the canvas, the controller, and last the cards or tiles. The controllers find
 * their widgets through the Ref fields and arrays filled here, so every new panel or overlay they
 * drive must be registered as well as created. On the level screen a tile click goes to its
 * LevelClick, while the skin store's play button and the loading panel's Continue go to
 * LevelUIController. Siblings are added back to front, backdrops before cards.
 */
#include "game/scenes/selection_scenes.h"

#include "engine/core/world.h"
#include "engine/ui/widget.h"
#include "game/core/game_controller.h"
#include "game/frontend/loading.h"
#include "game/frontend/selection_ui.h"
#include "game/scenes/bind.h"
#include "game/scenes/helicopter_model.h"
#include "game/scenes/level_layouts.h"
#include "game/scenes/long_lived_services.h"
#include "game/scenes/menu_art.h"
#include "game/scenes/menu_common.h"
#include "game/scenes/mission_looks.h"
#include "game/scenes/skin_store_panel.h"
#include "game/scenes/ui_kit.h"

namespace ember {
namespace {

using hud_art::Glyph;
using ui_kit::Rect;

const Vec4 kSoftText{0.78f, 0.84f, 0.92f, 1.f};
// The alpha below one lets the locked card or tile show dimly through the shade.
const Vec4 kLockShade{0.02f, 0.03f, 0.05f, 0.72f};

// Both texts are children of the bar, so their offsets count from its top edge and not from the
// canvas. The bar is centred at 70 and 110 high, so it starts at 15, and the title at 40 inside it
// lands at 55 on the canvas.
void header(World& world, SceneObject& canvas, const std::string& title, const std::string& sub) {
    Image& bar =
        ui_kit::image(world, canvas, "HeaderBar", {{0.5f, 0.f}, {0.f, 70.f}, {700.f, 110.f}},
                      Vec4(0.06f, 0.08f, 0.12f, 0.8f));
    ui_kit::text(world, bar.object(), "Title", {{0.5f, 0.f}, {0.f, 40.f}, {680.f, 60.f}}, title,
                 50.f, ui_kit::kAccent);
    ui_kit::text(world, bar.object(), "Subtitle", {{0.5f, 0.f}, {0.f, 84.f}, {680.f, 30.f}}, sub,
                 24.f, kSoftText);
}

// A dark overlay with a padlock over a button: the lock display shows it
// for locked entries. It is a child of the button, as the lock rule wants.
SceneObject& lockOverlay(World& world, SceneObject& button, Vec2 size, SpriteWidget** lockPicture) {
    // With a centred anchor, no offset and the button's own size, the shade covers the button
    // exactly, so callers must pass the same size they gave the button.
    Image& shade = ui_kit::image(world, button, "Lock", {Vec2(0.5f), Vec2(0.f), size}, kLockShade);
    SceneObject& o = shade.object();
    SceneObject& pic = world.create("Padlock", &o);
    auto& sprite = pic.add<SpriteWidget>();
    sprite.sprite = menu_art::padlock();
    sprite.anchorMin = sprite.anchorMax = Vec2(0.5f);
    // The shorter side sets the square padlock, so it fits both shapes: a 300 by 380 card gives
    // 126, a 186 by 160 tile gives 67.2.
    const float side = std::min(size.x, size.y) * 0.42f;
    sprite.size = Vec2(side);
    sprite.colour = Vec4(0.95f, 0.95f, 0.97f, 0.95f);
    // A caller that has no use for the picture passes null. The returned object is the shade, so
    // switching it off takes the padlock child with it.
    if (lockPicture) *lockPicture = &sprite;
    return o;
}

// The number counts from 1 and serves as caption, click argument and glow strength; x is the card
// centre's offset from the middle of the canvas.
void missionCard(World& world, SceneObject& canvas, MissionSelectionUIController& screen,
                 const MissionLook& look, int number, float x) {
    const Vec2 size{300.f, 380.f};
    Image& frame = ui_kit::image(world, canvas, "Mission" + std::to_string(number),
                                 {Vec2(0.5f), {x, 40.f}, size}, Vec4(0.92f, 0.94f, 0.98f, 1.f));
    SceneObject& card = frame.object();
    Button& button = card.add<Button>();
    // A two-band picture of the mission's sky and ground.
    ui_kit::image(world, card, "Sky", {{0.5f, 0.f}, {0.f, 112.f}, {size.x - 16.f, 208.f}},
                  look.cardTop);
    // The sky band runs from 8 to 216 below the card's top and this one from 200 to 300. They
    // overlap by 16, so no gap shows at the horizon.
    ui_kit::image(world, card, "Ground", {{0.5f, 0.f}, {0.f, 250.f}, {size.x - 16.f, 100.f}},
                  look.cardBottom);
    // The glow grows with the mission number: alpha 0.55, 0.70 and 0.85 for missions 1 to 3.
    Image& glowImage =
        ui_kit::image(world, card, "Glow", {{0.5f, 0.f}, {0.f, 200.f}, {160.f, 160.f}},
                      Vec4(1.f, 0.62f, 0.2f, 0.55f + 0.15f * float(number - 1)), menu_art::glow());
    // The glow is decoration lying over the button, so it must not take the pointer.
    glowImage.raycastTarget = false;
    ui_kit::text(world, card, "Number", {{0.5f, 0.f}, {0.f, 150.f}, {300.f, 100.f}},
                 std::to_string(number), 96.f, Vec4(1.f));
    ui_kit::text(world, card, "Name", {{0.5f, 1.f}, {0.f, -76.f}, {290.f, 50.f}},
                 "Mission " + std::to_string(number) + ": " + look.name, 29.f,
                 Vec4(0.08f, 0.1f, 0.14f, 1.f));
    ui_kit::text(world, card, "Blurb", {{0.5f, 1.f}, {0.f, -38.f}, {290.f, 32.f}}, look.blurb, 22.f,
                 Vec4(0.25f, 0.28f, 0.34f, 1.f));
    // The listener keeps a Ref and tests it before the call, so a click does nothing once the
    // screen is gone. The number is captured by value because it is a parameter of this function.
    Ref<MissionSelectionUIController> ref(&screen);
    button.addClickListener([ref, number] {
        if (ref) ref->MissionClicked(number);
    });
    SceneObject& lock = lockOverlay(world, card, size, nullptr);
    // Cards are built in ascending order, so the overlay of mission n sits at index n - 1. Keep
    // that order when changing the loop that calls this.
    screen.missionsArray.push_back(Ref<SceneObject>(&lock));
}

// Hands back the object, not the Button, so callers fetch the component again to attach their own
// handler.
SceneObject& backButton(World& world, SceneObject& canvas, const std::string& name) {
    Button& b = ui_kit::iconButton(world, canvas, name, {{0.f, 0.f}, {70.f, 70.f}, Vec2(88.f)},
                                   Glyph::arrowLeft);
    return b.object();
}

// The pre-play panel: the chosen level, Continue, and the loading bar that
// follows the play scene's background load once Continue is pressed.
void buildLoadingPanel(World& world, SceneObject& canvas, LevelUIController& screen) {
    SceneObject& root = world.create("LoadingPanel", &canvas);
    ui_kit::backdrop(world, root, "Dim", {0.01f, 0.02f, 0.04f, 0.9f});
    Image& card =
        ui_kit::image(world, root, "Card", {Vec2(0.5f), Vec2(0.f), {720.f, 420.f}}, ui_kit::kCard);
    SceneObject& c = card.object();
    ui_kit::text(world, c, "Title", {{0.5f, 0.f}, {0.f, 60.f}, {680.f, 60.f}}, "Ready for take-off",
                 46.f, ui_kit::kAccent);
    ui_kit::text(world, c, "Tip", {{0.5f, 0.f}, {0.f, 130.f}, {680.f, 34.f}},
                 "Hold the water button over the fire until the meter is full.", 24.f, kSoftText);
    ui_kit::text(world, c, "Tip2", {{0.5f, 0.f}, {0.f, 166.f}, {680.f, 34.f}},
                 "Keep clear of power lines, towers and cranes.", 24.f, kSoftText);

    Button& cont =
        ui_kit::textButton(world, c, "Continue", {{0.5f, 1.f}, {0.f, -90.f}, {320.f, 84.f}},
                           "Continue", ui_kit::kAccent);
    onClick(cont, screen, &LevelUIController::Continue);

    // The caption, bar and percentage hang under one object, so the controller can show or hide
    // them together through a single Ref.
    SceneObject& text = world.create("Loadingtext", &c);
    ui_kit::text(world, text, "Caption", {{0.5f, 1.f}, {0.f, -150.f}, {600.f, 44.f}}, "Loading...",
                 34.f);
    Image& track = ui_kit::image(world, text, "Track", {{0.5f, 1.f}, {0.f, -90.f}, {560.f, 34.f}},
                                 Vec4(0.2f, 0.23f, 0.3f, 1.f));
    // The fill is 8 smaller than the track in both directions, which leaves a rim of 4 all round.
    Image& fill = ui_kit::image(world, track.object(), "Fill",
                                {Vec2(0.5f), Vec2(0.f), {552.f, 26.f}}, ui_kit::kAccent);
    // The bar advances by fillAmount from 0 to 1 and not by resizing, so the size above is that of
    // a full bar.
    fill.filled = true;
    fill.fillMethod = FillMethod::horizontal;
    fill.fillAmount = 0.f;
    Text& percent =
        ui_kit::text(world, text, "Percentage", {{0.5f, 1.f}, {0.f, -44.f}, {300.f, 36.f}}, "0 %",
                     28.f, kSoftText);
    // This group has its own active flag besides the panel's: the panel starts out offering
    // Continue, without the progress display.
    text.setActive(false);

    auto& loader = root.add<Loading>();
    loader.LoadingFiller = Ref<Image>(&fill);
    loader.LoadingPercentage = Ref<Text>(&percent);
    screen.loader = Ref<Loading>(&loader);
    screen.loadingPanel = Ref<SceneObject>(&root);
    screen.Loadingtext = Ref<SceneObject>(&text);
    screen.continueBtn = Ref<SceneObject>(&cont.object());
    // The panel is hidden only after its parts are built and handed to the loader and the screen,
    // which reach it later through those Refs.
    root.setActive(false);
}

}  // namespace

// The three cards take looks 0 to 2, so missions.json must supply at least three entries.
void buildMissionSelectionScene(World& world) {
    buildLongLivedServices(world);
    const SkinCatalogue skins = loadSkins(world.assetPath("skins/skins.json"));
    BackdropView view;
    view.distance = 34.f;
    view.height = 12.f;
    buildMenuBackdrop(world, skins, view);
    const std::vector<MissionLook> looks =
        loadMissionLooks(world.assetPath("levels/missions.json"));

    SceneObject& canvas = menuCanvas(world, "MissionCanvas");
    // The shade spans the screen, so it is taken out of pointer hits and merely tints the
    // backdrop.
    ui_kit::backdrop(world, canvas, "Shade", {0.02f, 0.03f, 0.06f, 0.35f}).raycastTarget = false;
    auto& screen = canvas.add<MissionSelectionUIController>();
    header(world, canvas, "Choose a mission", "Ten fires in every mission");
    // Card centres fall at -335, 0 and 335; with cards 300 wide that leaves gaps of 35.
    for (int i = 0; i < 3; ++i)
        missionCard(world, canvas, screen, looks[size_t(i)], i + 1, float(i - 1) * 335.f);
    SceneObject& home = backButton(world, canvas, "Home");
    onClick(*home.get<Button>(), screen, &MissionSelectionUIController::homePressed);
}

// Unlike the mission screen, this one loads the looks before the backdrop, because the backdrop is
// given the selected mission's look.
void buildLevelSelectionScene(World& world) {
    buildLongLivedServices(world);
    const SkinCatalogue skins = loadSkins(world.assetPath("skins/skins.json"));
    BackdropView view;
    view.distance = 30.f;
    view.height = 16.f;
    const std::vector<MissionLook> looks =
        loadMissionLooks(world.assetPath("levels/missions.json"));
    const std::vector<LevelLayout> layouts =
        loadLevelLayouts(world.assetPath("levels/levels.json"));
    const int mission = GameController::Instance(world).SelectedMission;
    // SelectedMission counts from 1 and is clamped before it becomes an index: with three looks, 0
    // gives index 0 and 5 gives index 2. The list must not be empty, since clamp needs a lower
    // bound no greater than the upper. The result refers into the local list, so nothing that
    // outlives this function may hold on to it.
    const MissionLook& look = looks[size_t(std::clamp(mission, 1, int(looks.size())) - 1)];
    // The levels are chosen under the sky they are flown in.
    buildMenuBackdrop(world, skins, view, &look);

    SceneObject& canvas = menuCanvas(world, "LevelCanvas");
    ui_kit::backdrop(world, canvas, "Shade", {0.02f, 0.03f, 0.06f, 0.35f}).raycastTarget = false;
    auto& screen = canvas.add<LevelUIController>();
    header(world, canvas, "Mission " + std::to_string(mission) + ": " + look.name,
           "Choose a level");

    const Vec2 tile{186.f, 160.f};
    for (int i = 0; i < int(layouts.size()); ++i) {
        const int col = i % 5, row = i / 5;
        // Five columns are centred on the canvas, and two rows are centred 50 below its middle.
        // Level 8 has i = 7, so column 2 and row 1, which puts it at (0, 140). Tiles of 186 by 160
        // leave gaps of 16 across and 20 down; a third row would simply continue downwards at 320.
        const Vec2 at{float(col - 2) * 202.f, float(row) * 180.f - 90.f + 50.f};
        Image& face = ui_kit::image(world, canvas, "Level" + std::to_string(i + 1),
                                    {Vec2(0.5f), at, tile}, Vec4(0.92f, 0.94f, 0.98f, 1.f));
        SceneObject& t = face.object();
        ui_kit::image(world, t, "Band", {{0.5f, 0.f}, {0.f, 58.f}, {tile.x - 14.f, 102.f}},
                      look.cardTop);
        ui_kit::text(world, t, "Number", {{0.5f, 0.f}, {0.f, 60.f}, {tile.x, 90.f}},
                     std::to_string(i + 1), 68.f);
        ui_kit::text(world, t, "Name", {{0.5f, 1.f}, {0.f, -24.f}, {tile.x - 10.f, 32.f}},
                     layouts[size_t(i)].name, 22.f, Vec4(0.08f, 0.1f, 0.14f, 1.f));
        Button& button = t.add<Button>();
        auto& click = t.add<LevelClick>();
        // Levels count from 1 here, while layouts and stagesArray are indexed from 0.
        click.levelNo = i + 1;
        onClick(button, click, &LevelClick::ItemClick);
        SpriteWidget* padlock = nullptr;
        SceneObject& lock = lockOverlay(world, t, tile, &padlock);
        // The tile's own click component gets the padlock picture, while the screen gets the whole
        // overlay below, in level order.
        click.lockImage = Ref<SpriteWidget>(padlock);
        screen.stagesArray.push_back(Ref<SceneObject>(&lock));
    }
    SceneObject& back = backButton(world, canvas, "Back");
    onClick(*back.get<Button>(), screen, &LevelUIController::BackClicked);

    // The store and loading panels are added after the tiles so that they lie over them.
    SkinStorePanel store = buildSkinStorePanel(world, canvas, skins, "HeliSelectionPanel", true);
    onClick(*store.play, screen, &LevelUIController::Play);
    screen.HeliSelectionPanel = Ref<SceneObject>(store.root);
    buildLoadingPanel(world, canvas, screen);
}

}  // namespace ember
