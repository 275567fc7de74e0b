/*
 * Assembles the launch screen: the long-lived services, the landscape backdrop, and a canvas with
 * the logo, the tagline and a black cover. Each of those three carries its own animation
 * component, created disabled and handed by reference to the Splash component. Nothing here starts
 * an animation; that is left to Splash, which must have all three references to run its sequence.
 */
#include "game/scenes/splash_scene.h"

#include "engine/core/world.h"
#include "engine/ui/widget.h"
#include "game/frontend/splash.h"
#include "game/scenes/helicopter_model.h"
#include "game/scenes/long_lived_services.h"
#include "game/scenes/menu_art.h"
#include "game/scenes/menu_common.h"
#include "game/scenes/ui_kit.h"

namespace ember {

void buildSplashScene(World& world) {
    buildLongLivedServices(world);
    const SkinCatalogue skins = loadSkins(world.assetPath("skins/skins.json"));
    BackdropView view;
    view.distance = 20.f;
    view.height = 3.f;
    view.degreesPerSecond = 8.f;
    view.lookOffset = Vec2(0.f, 4.f);
    buildMenuBackdrop(world, skins, view);

    SceneObject& canvas = ui_kit::canvas(world, "SplashCanvas", 0);
    auto& splash = canvas.add<Splash>();

    // The logo: a warm glow behind the name, grown by the scale tween.
    SceneObject& logo = world.create("Logo", &canvas);
    // An invisible image that gives the logo a 900 by 260 rectangle, so the glow and both texts
    // can be anchored to its centre and scale as one.
    Image& area = logo.add<Image>();
    area.anchorMin = area.anchorMax = Vec2(0.5f, 0.4f);
    area.size = Vec2(900.f, 260.f);
    area.colour = Vec4(0.f);
    area.raycastTarget = false;
    ui_kit::image(world, logo, "Glow", {Vec2(0.5f), Vec2(0.f), {860.f, 300.f}},
                  Vec4(1.f, 0.45f, 0.1f, 0.7f), menu_art::glow())
        .raycastTarget = false;
    shadowedText(world, logo, "Title", {Vec2(0.5f), {0.f, -10.f}, {900.f, 140.f}}, "EMBER PATROL",
                 124.f, ui_kit::kAccent);
    shadowedText(world, logo, "Subtitle", {Vec2(0.5f), {0.f, 84.f}, {900.f, 44.f}},
                 "fire-fighting helicopter", 36.f, Vec4(1.f));
    auto& tween = logo.add<ScaleTween>();
    tween.from = Vec3(0.7f, 0.7f, 1.f);
    tween.to = Vec3(1.f);
    tween.duration = 3.f;
    tween.ease = TweenEase::easeOut;
    tween.setEnabled(false);
    // The tween is still disabled and has not touched the scale, so the starting size is set by
    // hand. Otherwise the logo would stand at full size and jump to 0.7 when the tween begins.
    logo.setLocalScale(tween.from);
    splash.scaler = Ref<ScaleTween>(&tween);

    Text& line = ui_kit::text(world, canvas, "Tagline", {{0.5f, 0.8f}, Vec2(0.f), {900.f, 50.f}},
                              "Fly in. Put it out. Fly home.", 42.f, Vec4(1.f, 0.97f, 0.9f, 1.f));
    auto& fadeIn = line.object().add<FadeInController>();
    fadeIn.setEnabled(false);
    splash.fadeIn = Ref<FadeInController>(&fadeIn);

    // Black until the sequence lifts it.
    Image& black = ui_kit::backdrop(world, canvas, "FadeOut", {0.f, 0.f, 0.f, 1.f});
    // The cover fills the canvas, so it must not take pointer input meant for what lies beneath.
    black.raycastTarget = false;
    auto& fadeOut = black.object().add<FadeOutController>();
    fadeOut.setEnabled(false);
    splash.fadeOut = Ref<FadeOutController>(&fadeOut);
}

}  // namespace ember
