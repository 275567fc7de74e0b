/*
 * Builds the helicopter store as a card of widgets and wires it to a SkinStoreManger component on
 * the panel's root. Each of the three skins is a real model standing far out in the world, drawn
 * by its own camera into a texture that the card shows as a picture. The panel builder makes the
 * pictures first and gives the store references to every widget it switches or rewrites, then
 * connects the buttons to the store's methods. The finished panel is returned switched off, so the
 * caller decides when it appears and what Play does.
 */
#include "game/scenes/skin_store_panel.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/ui/widget.h"
#include "game/frontend/preview_camera.h"
#include "game/frontend/skin_store_manger.h"
#include "game/frontend/turn_table.h"
#include "game/scenes/bind.h"
#include "game/scenes/helicopter_model.h"
#include "game/scenes/menu_common.h"
#include "game/scenes/ui_kit.h"

namespace ember {
namespace {

using hud_art::Glyph;
using ui_kit::Rect;

// Far beyond every camera's view of the landscape.
const Vec3 kStudio{4000.f, 200.f, 4000.f};
// From 12.5 units in front of its own model, a camera sees a neighbour 60 units to the side about
// 78 degrees off its axis, well outside the 40 degree field of view. Smaller spacing could bring a
// second helicopter into the picture.
constexpr float kStudioSpacing = 60.f;
// Serves as both the texture's size in pixels and the picture's size on the card, so the two keep
// the same proportions and the model is not stretched.
const Vec2 kPreviewSize{520.f, 280.f};
const Vec4 kPreviewBackground{0.16f, 0.2f, 0.27f, 1.f};
constexpr float kPictureY = 205.f;  // the picture's and the arrows' centre in the card

// One skin on a turntable with its own camera drawing into `picture`.
void buildPreview(World& world, const SkinCatalogue& skins, int index, Image& picture) {
    // The stands line up along x: index 0 at 4000, 1 at 4060 and 2 at 4120.
    const Vec3 at = kStudio + Vec3(kStudioSpacing * float(index), 0.f, 0.f);
    SceneObject& stand = world.create("SkinPreview_" + std::to_string(index + 1));
    stand.setPosition(at);
    stand.add<TurnTable>().degreesPerSecond = 24.f;
    HelicopterModel model =
        buildHelicopterModel(world, stand, skins.skins[size_t(index)], skins.flight);
    // The arrow and the rotor may each be null in the model, hence the tests.
    if (model.arrow) model.arrow->setActive(false);
    if (model.mainRotor) model.mainRotor->add<TurnTable>().degreesPerSecond = 500.f;

    SceneObject& camObject = world.create("SkinPreviewCamera_" + std::to_string(index + 1));
    // 12.5 units back along -z and 3.2 up, aimed at a point 0.3 up, so the camera looks down on
    // the model by about 13 degrees.
    camObject.setPosition(at + Vec3(0.f, 3.2f, -12.5f));
    camObject.lookAt(at + Vec3(0.f, 0.3f, 0.f));
    auto target = std::make_shared<RenderTexture>(int(kPreviewSize.x), int(kPreviewSize.y));
    auto& cam = camObject.add<Camera>(CameraDef{.fieldOfView = 40.f,
                                                .nearPlane = 0.5f,
                                                .farPlane = 40.f,
                                                .depth = -10.f,
                                                .clearColour = kPreviewBackground,
                                                .clearToSky = false,
                                                .targetTexture = target});
    // Replaces the default panel sprite that ui_kit::image put there, as no sprite was passed to
    // it.
    picture.sprite = Sprite::whole(target->colourTexture());
    picture.colour = Vec4(1.f);

    auto& preview = camObject.add<PreviewCamera>();
    preview.camera = Ref<Camera>(&cam);
    preview.picture = Ref<SceneObject>(&picture.object());
}

}  // namespace

SkinStorePanel buildSkinStorePanel(World& world, SceneObject& parent, const SkinCatalogue& skins,
                                   const std::string& name, bool withPlay) {
    SkinStorePanel p;
    SceneObject& root = world.create(name, &parent);
    p.root = &root;
    ui_kit::backdrop(world, root, "Dim", {0.f, 0.f, 0.f, 0.6f});
    // Raised off the bottom strip, where the menu's banner sits over every
    // panel, and short enough to clear it on a wide phone too: the buttons
    // along the card's foot stay whole and pressable.
    const Vec2 cardSize{860.f, 540.f};
    Image& card =
        ui_kit::image(world, root, "Card", {Vec2(0.5f), Vec2(0.f, -40.f), cardSize}, ui_kit::kCard);
    SceneObject& c = card.object();
    ui_kit::text(world, c, "Title", {{0.5f, 0.f}, {0.f, 38.f}, {700.f, 60.f}},
                 "Choose your helicopter", 44.f, ui_kit::kAccent);

    auto& store = root.add<SkinStoreManger>();
    p.store = &store;
    // `skins` must hold at least three entries, since buildPreview indexes it with 0 to 2
    // unchecked.
    for (int i = 0; i < 3; ++i) {
        Image& picture = ui_kit::image(world, c, "HeliPicture_" + std::to_string(i + 1),
                                       {{0.5f, 0.f}, {0.f, kPictureY}, kPreviewSize}, Vec4(1.f));
        buildPreview(world, skins, i, picture);
        store.HeliPopupImg[size_t(i)] = Ref<SceneObject>(&picture.object());
        // Only the first picture starts visible, to match the first display name that the SkinName
        // text starts with.
        if (i > 0) picture.object().setActive(false);
    }

    Button& prev = ui_kit::iconButton(
        world, c, "PreviousSkin", {{0.f, 0.f}, {80.f, kPictureY}, Vec2(84.f)}, Glyph::arrowLeft);
    Button& next = ui_kit::iconButton(
        world, c, "NextSkin", {{1.f, 0.f}, {-80.f, kPictureY}, Vec2(84.f)}, Glyph::arrowRight);
    store.prvBtn = Ref<SceneObject>(&prev.object());
    store.nextBtn = Ref<SceneObject>(&next.object());
    onClick(prev, store, &SkinStoreManger::prvBtnClick);
    onClick(next, store, &SkinStoreManger::NextBtnClick);

    Text& msg = ui_kit::text(world, c, "SkinName", {{0.5f, 0.f}, {0.f, 375.f}, {700.f, 50.f}},
                             SkinStoreManger::kDisplayNames[0], 38.f);
    store.msg = Ref<Text>(&msg);
    Text& price = ui_kit::text(world, c, "SkinStatus", {{0.5f, 0.f}, {0.f, 412.f}, {700.f, 36.f}},
                               "Owned skins fly at once", 26.f, Vec4(0.75f, 0.82f, 0.9f, 1.f));
    store.price = Ref<Text>(&price);

    // Measured from the card's foot: a button 72 high centred at -50 covers 14 to 86 units above
    // the edge.
    const float buttonsY = -50.f;
    // Beside Play, the 300 wide action button spans -300 to 0 and Play spans 20 to 320, which
    // leaves a gap of 20. Without Play it is centred.
    const float actionX = withPlay ? -150.f : 0.f;
    Button& buy = ui_kit::textButton(world, c, "WatchVideo",
                                     {{0.5f, 1.f}, {actionX, buttonsY}, {300.f, 72.f}},
                                     "Watch video", ui_kit::kWater);
    Button& select = ui_kit::textButton(world, c, "SelectSkin",
                                        {{0.5f, 1.f}, {actionX, buttonsY}, {300.f, 72.f}}, "Select",
                                        Vec4(0.2f, 0.62f, 0.32f, 1.f));
    store.BuyBtn = Ref<SceneObject>(&buy.object());
    store.SelectBtn = Ref<SceneObject>(&select.object());
    // Watch video and Select share one rectangle, so just one of them may be active at a time;
    // Select is the one at first.
    buy.object().setActive(false);
    onClick(buy, store, &SkinStoreManger::OnBuy_Clicked);
    onClick(select, store, &SkinStoreManger::Select_Clicked);
    if (withPlay) {
        // No listener is attached here: the caller gets the button through `play`, which stays
        // null when it was not asked for.
        p.play = &ui_kit::textButton(world, c, "PlayLevel",
                                     {{0.5f, 1.f}, {170.f, buttonsY}, {300.f, 72.f}}, "Play",
                                     ui_kit::kAccent);
    }

    p.close = &ui_kit::textButton(world, c, "CloseStore", {{1.f, 0.f}, {-44.f, 44.f}, Vec2(64.f)},
                                  "X", Vec4(0.55f, 0.2f, 0.18f, 1.f));
    closeOnClick(*p.close, root);
    // Switched off last, once the whole panel is built and wired.
    root.setActive(false);
    return p;
}

}  // namespace ember
