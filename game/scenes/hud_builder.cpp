#include "game/scenes/hud_builder.h"

#include "engine/core/world.h"
#include "engine/ui/joystick.h"
#include "engine/ui/widget.h"
#include "game/scenes/ui_kit.h"

namespace ember {
namespace {

using hud_art::Glyph;
using ui_kit::Rect;

const Vec2 kTopLeft{0.f, 0.f}, kTop{0.5f, 0.f}, kTopRight{1.f, 0.f};
const Vec2 kBottomLeft{0.f, 1.f}, kBottomRight{1.f, 1.f}, kCentre{0.5f};

SceneObject& card(World& world, SceneObject& parent, const std::string& name, Vec2 size,
                  const std::string& title) {
    SceneObject& root = world.create(name, &parent);
    ui_kit::backdrop(world, root, "Dim", {0.f, 0.f, 0.f, 0.55f});
    Image& body = ui_kit::image(world, root, "Card", {kCentre, Vec2(0.f), size}, ui_kit::kCard);
    ui_kit::text(world, body.object(), "Title", {{0.5f, 0.f}, {0.f, 55.f}, {size.x, 60.f}}, title,
                 44.f, ui_kit::kAccent);
    return root;
}

SceneObject& loadingOverlay(World& world, SceneObject& parent, const std::string& name) {
    SceneObject& o = world.create(name, &parent);
    ui_kit::backdrop(world, o, "Black", {0.02f, 0.03f, 0.05f, 0.96f});
    ui_kit::text(world, o, "Text", {kCentre, Vec2(0.f), {600.f, 80.f}}, "Loading...", 48.f);
    return o;
}

SceneObject& cardBody(SceneObject& panel) {
    return *panel.find("Card");
}

void buildStatusBar(World& world, HudParts& hud) {
    SceneObject& c = *hud.canvas;
    Image& clock =
        ui_kit::image(world, c, "TimeBox", {kTop, {0.f, 50.f}, {250.f, 64.f}}, ui_kit::kCard);
    hud.time = &ui_kit::text(world, clock.object(), "Time", {kCentre, Vec2(0.f), {240.f, 60.f}},
                             " 05:00", 40.f);
    Image& meter = ui_kit::image(world, c, "MeterBox", {kTopLeft, {150.f, 50.f}, {260.f, 64.f}},
                                 ui_kit::kCard);
    ui_kit::image(world, meter.object(), "Drop", {{0.f, 0.5f}, {36.f, 0.f}, {44.f, 44.f}},
                  ui_kit::kWater, hud_art::glyph(Glyph::drop));
    hud.meter =
        &ui_kit::text(world, meter.object(), "Percentage", {kCentre, {22.f, 0.f}, {180.f, 60.f}},
                      "0 %", 40.f, Vec4(0.85f, 0.93f, 1.f, 1.f));
}

void buildFlightControls(World& world, HudParts& hud) {
    SceneObject& t = world.create("TouchControls", hud.canvas);
    hud.touchControls = &t;
    const float arrow = 104.f;
    auto arrowButton = [&](const char* name, Vec2 at, Glyph g, const char* key) {
        Button& b = ui_kit::iconButton(world, t, name, {kBottomLeft, at, Vec2(arrow)}, g);
        b.heldKey = key;
        return &b;
    };
    hud.forward = arrowButton("Forward", {180.f, -250.f}, Glyph::arrowUp, "up");
    hud.backward = arrowButton("Backward", {180.f, -90.f}, Glyph::arrowDown, "down");
    hud.left = arrowButton("Left", {90.f, -170.f}, Glyph::arrowLeft, "left");
    hud.right = arrowButton("Right", {270.f, -170.f}, Glyph::arrowRight, "right");

    SceneObject& stick = world.create("Joystick", &t);
    auto& j = stick.add<Joystick>();
    j.anchorMin = j.anchorMax = kBottomLeft;
    j.anchoredPosition = {190.f, -180.f};
    j.size = Vec2(240.f);
    j.radius = 80.f;
    j.thumbSize = Vec2(96.f);
    j.background = hud_art::roundButton(Glyph::ring);
    j.thumb = hud_art::roundButton(Glyph::dot);
    // The arrow keys steer in this layout too, as they do with the buttons.
    j.keyUp = "up";
    j.keyDown = "down";
    j.keyLeft = "left";
    j.keyRight = "right";
    hud.joystick = &stick;

    hud.speedUp = &ui_kit::iconButton(world, t, "SpeedUp",
                                      {kBottomRight, {-100.f, -260.f}, Vec2(arrow)}, Glyph::plus);
    hud.speedUp->heldKey = "w";
    hud.speedDown = &ui_kit::iconButton(
        world, t, "SpeedDown", {kBottomRight, {-100.f, -100.f}, Vec2(arrow)}, Glyph::minus);
    hud.speedDown->heldKey = "s";
    hud.fire = &ui_kit::iconButton(world, t, "Fire", {kBottomRight, {-260.f, -150.f}, Vec2(140.f)},
                                   Glyph::drop, Vec4(0.55f, 0.8f, 1.f, 0.9f));
    // Space already switches the camera; F is free and under the left hand.
    hud.fire->heldKey = "f";
}

void buildCornerButtons(World& world, HudParts& hud) {
    hud.pause = &ui_kit::iconButton(world, *hud.canvas, "Pause",
                                    {kTopRight, {-60.f, 60.f}, Vec2(84.f)}, Glyph::pause);
    hud.pause->heldKey = "escape";
    hud.controlLayout = &ui_kit::textButton(world, *hud.canvas, "ControlLayout",
                                            {kTopRight, {-200.f, 60.f}, {150.f, 64.f}}, "Controls",
                                            Vec4(0.2f, 0.25f, 0.32f, 0.9f));
    hud.controlLayout->heldKey = "c";
}

void buildTutorial(World& world, HudParts& hud) {
    SceneObject& root = world.create("Tutorial", hud.canvas);
    hud.tutorialRoot = &root;
    hud.tut1 = &card(world, root, "Tutorial1", {760.f, 420.f}, "Lift off!");
    ui_kit::text(world, cardBody(*hud.tut1), "Hint", {kCentre, {0.f, -10.f}, {700.f, 200.f}},
                 "Hold + to speed up the rotors and climb, - to sink.", 30.f);
    hud.tut1Ok = &ui_kit::textButton(world, cardBody(*hud.tut1), "Ok",
                                     {{0.5f, 1.f}, {0.f, -60.f}, {220.f, 72.f}}, "OK");
    hud.tut2 = &card(world, root, "Tutorial2", {820.f, 440.f}, "Put out the fire");
    ui_kit::text(world, cardBody(*hud.tut2), "Hint", {kCentre, {0.f, -20.f}, {780.f, 220.f}},
                 "Follow the green arrow. Hold the water button to spray.", 30.f);
    hud.tut2Ok = &ui_kit::textButton(world, cardBody(*hud.tut2), "Ok",
                                     {{0.5f, 1.f}, {0.f, -60.f}, {220.f, 72.f}}, "OK");
    hud.tut1Ok->heldKey = "return";
    hud.tut2Ok->heldKey = "return";
    hud.tut1->setActive(false);
    hud.tut2->setActive(false);
    root.setActive(false);
}

void buildControlPanel(World& world, HudParts& hud) {
    SceneObject& p = card(world, *hud.canvas, "ControlSelection", {760.f, 360.f}, "Controls");
    SceneObject& body = cardBody(p);
    hud.useButtons = &ui_kit::textButton(world, body, "Buttons",
                                         {kCentre, {-240.f, 30.f}, {210.f, 80.f}}, "Buttons");
    hud.useJoystick = &ui_kit::textButton(world, body, "Joystick",
                                          {kCentre, {0.f, 30.f}, {210.f, 80.f}}, "Joystick");
    hud.useTilt =
        &ui_kit::textButton(world, body, "Tilt", {kCentre, {240.f, 30.f}, {210.f, 80.f}}, "Tilt");
    hud.controlPanel = &p;
}

HudParts::Panel resultPanel(World& world, SceneObject& canvas, const std::string& name,
                            const std::string& title, bool resume, bool next) {
    HudParts::Panel panel;
    panel.root = &card(world, canvas, name, {720.f, 460.f}, title);
    SceneObject& body = cardBody(*panel.root);
    const Vec2 button{190.f, 76.f};
    const float row = 150.f;
    if (resume)
        panel.resume = &ui_kit::textButton(world, body, "Resume",
                                           {kCentre, {0.f, -30.f}, {300.f, 84.f}}, "Resume");
    panel.replay =
        &ui_kit::textButton(world, body, "Replay", {kCentre, {next ? 0.f : -110.f, row}, button},
                            "Replay", Vec4(0.25f, 0.45f, 0.75f, 1.f));
    panel.home =
        &ui_kit::textButton(world, body, "Home", {kCentre, {next ? -220.f : 110.f, row}, button},
                            "Home", Vec4(0.3f, 0.32f, 0.36f, 1.f));
    if (next) {
        panel.next =
            &ui_kit::textButton(world, body, "Next", {kCentre, {220.f, row}, button}, "Next");
        ui_kit::text(world, body, "BonusLabel", {kCentre, {-120.f, -60.f}, {300.f, 50.f}},
                     "Level bonus", 30.f);
        panel.bonus = &ui_kit::text(world, body, "Bonus", {kCentre, {150.f, -60.f}, {200.f, 50.f}},
                                    "0", 36.f, ui_kit::kAccent);
        ui_kit::text(world, body, "TimeBonusLabel", {kCentre, {-120.f, 10.f}, {300.f, 50.f}},
                     "Time bonus", 30.f);
        panel.timeBonus =
            &ui_kit::text(world, body, "TimeBonus", {kCentre, {150.f, 10.f}, {200.f, 50.f}}, "0",
                          36.f, ui_kit::kAccent);
    }
    panel.loadingScreen = &loadingOverlay(world, *panel.root, "LoadingScreen");
    panel.loadingScreen->setActive(false);
    panel.root->setActive(false);
    return panel;
}

}  // namespace

HudParts buildHud(World& world) {
    HudParts hud;
    hud.canvas = &ui_kit::canvas(world, "HUD", 0);
    buildStatusBar(world, hud);
    buildFlightControls(world, hud);
    buildCornerButtons(world, hud);
    buildControlPanel(world, hud);
    buildTutorial(world, hud);
    hud.pausePanel = resultPanel(world, *hud.canvas, "PausePanel", "Paused", true, false);
    hud.gameOverPanel =
        resultPanel(world, *hud.canvas, "GameOverPanel", "Level failed", false, false);
    hud.completePanel =
        resultPanel(world, *hud.canvas, "LevelCompletePanel", "Fire out!", false, true);
    hud.loading = &loadingOverlay(world, *hud.canvas, "Loading");
    return hud;
}

}  // namespace ember
