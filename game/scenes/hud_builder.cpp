/*
 * Creates the play scene's HUD as a tree of widgets under one canvas and returns pointers to the
 * parts that must be reached later. buildHud passes one HudParts through the build functions; the
 * canvas has to be set first, since they hang their widgets from it. Places and sprites come from
 * the HudLayout, while wording, keyboard keys and fallback colours are set here. The order of the
 * calls also matters for what lies over what. Tutorial and result panels are switched off once
 * built; the control panel and the loading overlay are not.
 */
#include "game/scenes/hud_builder.h"

#include "engine/core/world.h"
#include "engine/ui/joystick.h"
#include "engine/ui/widget.h"
#include "game/scenes/hud_layout.h"
#include "game/scenes/ui_kit.h"

namespace ember {
namespace {

using hud_art::Glyph;
using ui_kit::Rect;

// Every widget's place and look comes from the layout file, by name.
struct Builder {
    // Both are references, so a Builder must not outlive the world and layout it was made from;
    // buildHud keeps it on its own stack.
    World& world;
    const HudLayout& layout;

    // `key` finds the entry in the layout file, `name` names the scene object: "TimeBox/Time" is
    // looked up, but the object is just "Time". A colour in the file wins over the one passed in.
    Text& text(SceneObject& parent, const std::string& key, const std::string& name,
               const std::string& value, Vec4 colour = Vec4(1.f)) const {
        const WidgetLook& w = layout[key];
        return ui_kit::text(world, parent, name, w.rect, value, w.textSize,
                            w.colour.value_or(colour));
    }
    Button& textButton(SceneObject& parent, const std::string& key, const std::string& name,
                       const std::string& label, Vec4 face = ui_kit::kAccent) const {
        const WidgetLook& w = layout[key];
        return ui_kit::textButton(world, parent, name, w.rect, label, w.colour.value_or(face));
    }
    // One name serves as both layout key and object name, so this suits widgets whose key has no
    // path. The glyph comes from the file too, and stays Glyph::none if the entry names no sprite.
    Button& iconButton(SceneObject& parent, const std::string& name) const {
        const WidgetLook& w = layout[name];
        return ui_kit::iconButton(world, parent, name, w.rect, w.sprite,
                                  w.colour.value_or(ui_kit::kButtonFace));
    }
};

// Returns the outer object, which holds the dimming backdrop and the card image. Contents belong
// on the image, reached through cardBody; switching the returned object off takes backdrop and
// card away together.
SceneObject& card(const Builder& b, SceneObject& parent, const std::string& name,
                  const std::string& title) {
    SceneObject& root = b.world.create(name, &parent);
    ui_kit::backdrop(b.world, root, "Dim", {0.f, 0.f, 0.f, 0.55f});
    const Rect cardRect = b.layout.rect(name);
    Image& body = ui_kit::image(b.world, root, "Card", cardRect, ui_kit::kCard);
    // Every card's title spans the card at the same height.
    const WidgetLook& t = b.layout["CardTitle"];
    // Anchor, position and height come from the shared CardTitle entry, the width from this card:
    // a card 600 wide with a CardTitle of 400 by 50 gets a title of 600 by 50.
    ui_kit::text(b.world, body.object(), "Title",
                 {t.rect.anchor, t.rect.position, {cardRect.size.x, t.rect.size.y}}, title,
                 t.textSize, t.colour.value_or(ui_kit::kAccent));
    return root;
}

// The text is looked up as "LoadingText" whatever the overlay's name, so the overlays of the HUD
// and of the result panels share one layout entry.
SceneObject& loadingOverlay(const Builder& b, SceneObject& parent, const std::string& name) {
    SceneObject& o = b.world.create(name, &parent);
    ui_kit::backdrop(b.world, o, "Black", {0.02f, 0.03f, 0.05f, 0.96f});
    b.text(o, "LoadingText", "Text", "Loading...");
    return o;
}

// Works on objects made by card(): the result of find is dereferenced unchecked, so this name must
// stay the one card() gives its image.
SceneObject& cardBody(SceneObject& panel) {
    return *panel.find("Card");
}

void buildStatusBar(const Builder& b, HudParts& hud) {
    SceneObject& c = *hud.canvas;
    Image& clock = ui_kit::image(b.world, c, "TimeBox", b.layout.rect("TimeBox"), ui_kit::kCard);
    hud.time = &b.text(clock.object(), "TimeBox/Time", "Time", " 05:00");
    Image& meter = ui_kit::image(b.world, c, "MeterBox", b.layout.rect("MeterBox"), ui_kit::kCard);
    // The glyph is painted at the size it is shown: an entry of 40 by 40 gets a 40-pixel picture,
    // one of 40 by 30 the standard 96 pixels, as artSizeFor wants a square.
    ui_kit::image(b.world, meter.object(), "Drop", b.layout.rect("MeterBox/Drop"),
                  b.layout.colour("MeterBox/Drop", ui_kit::kWater),
                  hud_art::glyph(b.layout.sprite("MeterBox/Drop"),
                                 hud_art::artSizeFor(b.layout.rect("MeterBox/Drop").size)));
    hud.meter = &b.text(meter.object(), "MeterBox/Percentage", "Percentage", "0 %");
}

// Arrow buttons and joystick are both built under TouchControls and neither is switched off here;
// choosing between them is left to whoever holds the HudParts.
void buildFlightControls(const Builder& b, HudParts& hud) {
    SceneObject& t = b.world.create("TouchControls", hud.canvas);
    hud.touchControls = &t;
    // Here `key` is the keyboard key that works the button, not a layout key as in Builder; `name`
    // is the one looked up in the layout.
    auto arrowButton = [&](const char* name, const char* key) {
        Button& button = b.iconButton(t, name);
        button.heldKey = key;
        return &button;
    };
    hud.forward = arrowButton("Forward", "up");
    hud.backward = arrowButton("Backward", "down");
    hud.left = arrowButton("Left", "left");
    hud.right = arrowButton("Right", "right");

    SceneObject& stick = b.world.create("Joystick", &t);
    auto& j = stick.add<Joystick>();
    // The joystick is not made through ui_kit, so its rectangle is copied over field by field.
    const WidgetLook& pad = b.layout["Joystick"];
    j.anchorMin = j.anchorMax = pad.rect.anchor;
    j.pivot = pad.rect.pivot;
    j.anchoredPosition = pad.rect.position;
    j.size = pad.rect.size;
    // Travel is no widget's property, so it sits among the layout's numbers; without an entry it
    // is 80 and the log says so.
    j.radius = b.layout.number("joystickTravel", 80.f);
    j.thumbSize = b.layout.rect("Joystick/Thumb").size;
    j.background = hud_art::roundButton(pad.sprite);
    j.thumb = hud_art::roundButton(b.layout.sprite("Joystick/Thumb"));
    // The arrow keys steer in this layout too, as they do with the buttons.
    j.keyUp = "up";
    j.keyDown = "down";
    j.keyLeft = "left";
    j.keyRight = "right";
    hud.joystick = &stick;

    hud.speedUp = &b.iconButton(t, "SpeedUp");
    hud.speedUp->heldKey = "w";
    hud.speedDown = &b.iconButton(t, "SpeedDown");
    hud.speedDown->heldKey = "s";
    hud.fire = &b.iconButton(t, "Fire");
    // Space already switches the camera; F is free and under the left hand.
    hud.fire->heldKey = "f";
}

// These hang from the canvas rather than from TouchControls, so switching the touch controls off
// leaves them in place.
void buildCornerButtons(const Builder& b, HudParts& hud) {
    hud.pause = &b.iconButton(*hud.canvas, "Pause");
    hud.pause->heldKey = "escape";
    hud.pause->keyNeedsReach = true;  // under the pause panel Escape is its Resume
    hud.controlLayout = &b.textButton(*hud.canvas, "ControlLayout", "ControlLayout", "Controls");
    hud.controlLayout->heldKey = "c";
    hud.controlLayout->keyNeedsReach = true;  // no chooser beneath the pause panel
}

void buildTutorial(const Builder& b, HudParts& hud) {
    SceneObject& root = b.world.create("Tutorial", hud.canvas);
    hud.tutorialRoot = &root;
    hud.tut1 = &card(b, root, "Tutorial1", "Lift off!");
    b.text(cardBody(*hud.tut1), "Tutorial1/Hint", "Hint",
           "Hold + to speed up the rotors and climb, - to sink.");
    hud.tut1Ok = &b.textButton(cardBody(*hud.tut1), "Tutorial1/Ok", "Ok", "OK");
    hud.tut2 = &card(b, root, "Tutorial2", "Put out the fire");
    b.text(cardBody(*hud.tut2), "Tutorial2/Hint", "Hint",
           "Follow the green arrow. Hold the water button to spray.");
    hud.tut2Ok = &b.textButton(cardBody(*hud.tut2), "Tutorial2/Ok", "Ok", "OK");
    hud.tut1Ok->heldKey = "return";
    hud.tut2Ok->heldKey = "return";
    // Root and cards are switched off separately: to show the first card, both tutorialRoot and
    // tut1 must be activated.
    hud.tut1->setActive(false);
    hud.tut2->setActive(false);
    root.setActive(false);
}

void buildControlPanel(const Builder& b, HudParts& hud) {
    SceneObject& p = card(b, *hud.canvas, "ControlSelection", "Controls");
    SceneObject& body = cardBody(p);
    hud.useButtons = &b.textButton(body, "ControlSelection/Buttons", "Buttons", "Buttons");
    hud.useJoystick = &b.textButton(body, "ControlSelection/Joystick", "Joystick", "Joystick");
    hud.useTilt = &b.textButton(body, "ControlSelection/Tilt", "Tilt", "Tilt");
    hud.controlPanel = &p;
}

// Builds the three result panels from one pattern; the flags decide which optional widgets exist.
// Pointers to those left out stay null: the pause panel has `resume` but no `next` or `total`, so
// check before using them. Layout keys start with the panel's name, as in "PausePanel/Replay".
HudParts::Panel resultPanel(const Builder& b, SceneObject& canvas, const std::string& name,
                            const std::string& title, bool resume, bool next, bool reason = false) {
    HudParts::Panel panel;
    panel.root = &card(b, canvas, name, title);
    SceneObject& body = cardBody(*panel.root);
    const std::string at = name + "/";
    if (resume) {
        panel.resume = &b.textButton(body, at + "Resume", "Resume", "Resume");
        // Escape pauses and Escape goes on; not while an advert covers the panel.
        panel.resume->heldKey = "escape";
        panel.resume->keyNeedsReach = true;
    }
    panel.replay = &b.textButton(body, at + "Replay", "Replay", "Replay");
    panel.home = &b.textButton(body, at + "Home", "Home", "Home");
    if (reason) panel.reason = &b.text(body, at + "Reason", "Reason", "");
    // The Next button and the score lines come together, so `next`, `bonus`, `timeBonus` and
    // `total` are either all set or all null.
    if (next) {
        panel.next = &b.textButton(body, at + "Next", "Next", "Next");
        b.text(body, at + "BonusLabel", "BonusLabel", "Level bonus");
        panel.bonus = &b.text(body, at + "Bonus", "Bonus", "0", ui_kit::kAccent);
        b.text(body, at + "TimeBonusLabel", "TimeBonusLabel", "Time bonus");
        panel.timeBonus = &b.text(body, at + "TimeBonus", "TimeBonus", "0", ui_kit::kAccent);
        b.text(body, at + "TotalLabel", "TotalLabel", "Total");
        panel.total = &b.text(body, at + "Total", "Total", "0", Vec4(1.f, 0.85f, 0.3f, 1.f));
    }
    // Made after the card so that it covers the buttons once it is activated.
    panel.loadingScreen = &loadingOverlay(b, *panel.root, "LoadingScreen");
    panel.loadingScreen->setActive(false);
    panel.root->setActive(false);
    return panel;
}

}  // namespace

HudParts buildHud(World& world, const HudLayout& layout) {
    const Builder b{world, layout};
    HudParts hud;
    hud.canvas = &ui_kit::canvas(world, "HUD", 0);
    buildStatusBar(b, hud);
    buildFlightControls(b, hud);
    buildCornerButtons(b, hud);
    buildTutorial(b, hud);
    hud.pausePanel = resultPanel(b, *hud.canvas, "PausePanel", "Paused", true, false);
    hud.gameOverPanel =
        resultPanel(b, *hud.canvas, "GameOverPanel", "Level failed", false, false, true);
    hud.completePanel = resultPanel(b, *hud.canvas, "LevelCompletePanel", "Fire out!", false, true);
    // Over the result panels: the layout chooser can be called up (its key)
    // while one shows, and sets the time scale to 0 until it is closed, so
    // its buttons must stay within reach.
    buildControlPanel(b, hud);
    // Created last, to lie over the panels and the layout chooser as well.
    hud.loading = &loadingOverlay(b, *hud.canvas, "Loading");
    return hud;
}

}  // namespace ember
