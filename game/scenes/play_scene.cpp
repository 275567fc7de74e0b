/*
 * Builds the whole play scene from data files and connects its parts. Services and settings come
 * first, then the landscape, whose ground height and helipad place the levels and the three
 * helicopters. Cameras and HUD follow, and the HUD's buttons are bound to the follow camera, the
 * UI controller, the panels and, on request, an autopilot. SceneController holds references to the
 * levels, players, cameras and UI controller, so those are filled in as each part is created. The
 * builder functions pass parts on by reference and leave ownership with the world.
 */
#include "game/scenes/play_scene.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/ui/joystick.h"
#include "game/autopilot/autopilot.h"
#include "game/core/audio_on_off.h"
#include "game/core/game_controller.h"
#include "game/core/sound_controller.h"
#include "game/frontend/base_ui.h"
#include "game/frontend/game_over_ui_controller.h"
#include "game/frontend/level_complete_ui.h"
#include "game/gameplay/follow_target_camera.h"
#include "game/gameplay/heli_controller.h"
#include "game/gameplay/heli_rotor_controller.h"
#include "game/gameplay/helicopter_controller.h"
#include "game/gameplay/hose_controller.h"
#include "game/gameplay/level_meta_game_play.h"
#include "game/gameplay/pause_on_focus_loss.h"
#include "game/gameplay/scene_controller.h"
#include "game/gameplay/ui_controller.h"
#include "game/gameplay/vehicle_settings.h"
#include "game/gameplay/water_particle_collision.h"
#include "game/scenes/bind.h"
#include "game/scenes/effect_presets.h"
#include "game/scenes/fire_effects.h"
#include "game/scenes/helicopter_model.h"
#include "game/scenes/hud_builder.h"
#include "game/scenes/hud_layout.h"
#include "game/scenes/landscape.h"
#include "game/scenes/level_layouts.h"
#include "game/scenes/long_lived_services.h"
#include "game/scenes/mission_looks.h"
#include "game/scenes/props.h"
#include "game/services/ads_manager.h"
#include "game/sound/game_sounds.h"
#include "game/transitions/cam_test.h"
#include "game/transitions/cross_fade.h"
#include "game/transitions/screen_wipe.h"

namespace ember {
namespace {

// Hands the camera objects from buildCameras to buildPlayScene, which adds the follow behaviour to
// the rig and gives the intro camera and the switcher to the level run.
struct Cameras {
    SceneObject* intro = nullptr;
    SceneObject* rig = nullptr;
    SceneObject* chase = nullptr;
    SceneObject* switcher = nullptr;
};

// Lets props::hurdle ask for ground height without knowing TerrainShape. The pointer must be a
// TerrainShape, since the cast cannot check it.
float groundHeight(const void* shape, float x, float z) {
    return static_cast<const TerrainShape*>(shape)->height(x, z);
}

// One level's set-up: its intro camera pose, its burning site with the three
// fires, and its hurdles, all under one object the level run activates.
LevelMetaGamePlay& buildLevel(World& world, const LevelLayout& layout, int number,
                              const TerrainShape& ground, const EffectPresets& effects,
                              const props::Looks& looks) {
    SceneObject& root = world.create("Level_" + std::to_string(number));
    auto& meta = root.add<LevelMetaGamePlay>();
    // The layout gives this value in minutes and it is passed on unchanged.
    meta.levelTime = layout.timeMinutes;

    SceneObject& pose = world.create("IntroCameraPose", &root);
    // The layout's intro height counts from the ground below: a y of 12 over ground at 30 puts the
    // camera at 42.
    pose.setPosition(layout.introPosition +
                     Vec3(0.f, ground.height(layout.introPosition.x, layout.introPosition.z), 0.f));
    pose.setEulerAngles(layout.introEuler);
    meta.firstcamTransform = Ref<SceneObject>(&pose);

    // The target is a flat map position, so its second value, called y, is the world's z.
    const Vec3 foot(layout.target.x, ground.height(layout.target.x, layout.target.y),
                    layout.target.y);
    SceneObject& site = props::burningSite(world, root, foot, layout.fireKind, looks);
    // Goes on the same object as the site's box collider, which burningSite has already added.
    site.add<WaterParticleCollision>();
    meta.target = Ref<SceneObject>(&site);
    // The fires are sized from the site's collider, so changing that box in burningSite changes
    // the flames as well.
    const FireEmitters fire =
        buildFireEmitters(world, site, site.get<BoxCollider>()->size(), effects);
    // Kept in the order full, reduced, last; a reader of the list goes by position, so the order
    // matters.
    meta.particles = {Ref<ParticleEmitter>(fire.full), Ref<ParticleEmitter>(fire.reduced),
                      Ref<ParticleEmitter>(fire.last)};

    for (const HurdleLayout& h : layout.hurdles)
        props::hurdle(world, root, h, groundHeight, &ground, looks);
    // Done last, when the level is complete. Each level starts switched off, so the sites and
    // hurdles of the others are out of play.
    root.setActive(false);
    return meta;
}

// A complete player helicopter in one skin, parked on the helipad.
SceneObject& buildPlayer(World& world, const SkinLook& look, const FlightSetup& flight,
                         const EffectPresets& effects, Vec3 padTop, int index, bool flown) {
    SceneObject& heli = world.create("Helicopter_" + std::to_string(index + 1));
    heli.setTag("Heli");
    // Lifts the body so that its collider clears the pad. The box reaches 0.65 of the body's
    // height below the centre: with a height of 2 the centre is 1.39 above the pad, the box ends
    // 1.3 lower and 0.09 is left to settle.
    heli.setPosition(padTop + Vec3(0.f, flight.bodySize.y * 0.62f + 0.15f, 0.f));
    auto& body = heli.add<RigidBody>(RigidBodyDef{
        .mass = flight.mass, .linearDrag = flight.linearDrag, .angularDrag = flight.angularDrag});
    const Vec3 size = flight.bodySize;
    heli.add<BoxCollider>(BoxColliderDef{.size = {size.x * 0.9f, size.y * 1.2f, size.z},
                                         .center = {0.f, -size.y * 0.05f, 0.f}});

    // The model is built under the helicopter, so it moves with the rigid body. A player needs
    // both rotors and the nozzle from it, as they are used directly below.
    HelicopterModel model = buildHelicopterModel(world, heli, look, flight);

    const auto engineSound = GameSounds::helicopterEngine();
    // Pitch 0 holds the engine still until the rotors turn. It is a sound
    // effect: it starts only when effects are on, and with them switched off
    // its source (the crash blast's too) stays mute.
    auto& engine = heli.add<AudioSource>(
        AudioSourceDef{.clip = engineSound, .loop = true, .volume = 0.55f, .pitch = 0.f});
    heli.add<AudioOnOff>();

    auto& mainRotor = model.mainRotor->add<HeliRotorController>();
    // The main rotor turns about its upright axis, the tail rotor about the sideways one, the same
    // axes as in the menu backdrop.
    mainRotor.RotateAxis = HeliRotorController::Axis::Y;
    auto& tailRotor = model.tailRotor->add<HeliRotorController>();
    tailRotor.RotateAxis = HeliRotorController::Axis::X;

    // Brings together what was made above: the controller gets the engine sound, the body and both
    // rotors, so it comes after them.
    auto& flightModel = heli.add<HelicopterController>();
    flightModel.HelicopterSound = Ref<AudioSource>(&engine);
    flightModel.HelicopterModel = Ref<RigidBody>(&body);
    flightModel.MainRotorController = Ref<HeliRotorController>(&mainRotor);
    flightModel.SubRotorController = Ref<HeliRotorController>(&tailRotor);
    flightModel.gyroY = 0.05f;

    auto& hose = heli.add<HoseController>();
    // The emitters are built on the nozzle but listed in the hose, which sits on the helicopter
    // itself.
    for (ParticleEmitter* e : buildHoseEmitters(world, *model.nozzle, effects))
        hose.emiiters.push_back(Ref(e));

    // The scene holds one HeliController, on the helicopter that flies.
    if (flown) {
        auto& crash = heli.add<HeliController>();
        crash.hose = Ref<HoseController>(&hose);
        crash.arrow = Ref<SceneObject>(model.arrow);
        // The crash effects are made for the flying helicopter alone; the two parked skins go
        // without them.
        const CrashEffects wreck = buildCrashEffects(world, heli, effects);
        crash.fireParticle = Ref<SceneObject>(wreck.fire);
        crash.destroyerParticle = Ref<SceneObject>(wreck.debris);
        crash.blast = GameSounds::crashBlast();
    }
    return heli;
}

// Sets up the intro view, the chase view and the object that changes between them. The chase
// camera is a child of an empty rig: the rig gets the follow behaviour later, while the camera
// keeps its fixed offset, 5.5 up and 15 back.
Cameras buildCameras(World& world) {
    Cameras c;
    c.intro = &world.create("FirstCam");
    auto& intro = c.intro->add<Camera>(CameraDef{.fieldOfView = 55.f});
    // Both cameras carry a listener. As the chase camera starts inactive, the intro camera's is
    // the one in use at first.
    c.intro->add<AudioListener>();

    c.rig = &world.create("CameraRig");
    c.chase = &world.create("ChaseCamera", c.rig);
    c.chase->setLocalPosition({0.f, 5.5f, -15.f});
    c.chase->setLocalEulerAngles({14.f, 0.f, 0.f});
    auto& chase = c.chase->add<Camera>(CameraDef{.fieldOfView = 60.f});
    c.chase->add<AudioListener>();
    c.chase->setActive(false);  // the intro camera opens the level

    c.switcher = &world.create("CameraSwitcher");
    // The fade needs both Camera components, so the switcher comes after the two views.
    auto& fade = c.switcher->add<CrossFade>();
    fade.camera1 = Ref<Camera>(&intro);
    fade.camera2 = Ref<Camera>(&chase);
    c.switcher->add<ScreenWipe>();
    return c;
}

// Each button gets two handlers, one for the press and one for the release, so the follow camera
// learns how long it is held. When adding a button, give both.
void wireFlightButtons(const HudParts& hud, FollowTargetCamera& cam) {
    using F = FollowTargetCamera;
    onHold(*hud.speedUp, cam, &F::speedup_pointerdown, &F::speedup_pointerup);
    onHold(*hud.speedDown, cam, &F::speeddown_pointerdown, &F::speeddown_pointerup);
    onHold(*hud.forward, cam, &F::Forward_move_pointerdown, &F::Forward_move_pointerdoUp);
    onHold(*hud.backward, cam, &F::Backward_move_pointerdown, &F::Backward_move_pointerdoUp);
    onHold(*hud.right, cam, &F::Right_move_pointerdown, &F::Right_move_pointerdoUp);
    onHold(*hud.left, cam, &F::Left_move_pointerdown, &F::Left_move_pointerdoUp);
}

// The controller lives on the HUD canvas and takes references to the parts it shows, hides or
// writes to. The panels' own behaviours are added later by buildPanels, so nothing here may rely
// on them.
UIController& buildHudController(const HudParts& hud) {
    auto& ui = hud.canvas->add<UIController>();
    ui.gameTime = Ref<Text>(hud.time);
    ui.rescuedPercentage = Ref<Text>(hud.meter);
    // The last entry (the layout chooser) is hidden at start and stays so.
    ui.startControlls = {Ref(hud.touchControls), Ref(&hud.pause->object()),
                         Ref(&hud.controlLayout->object()), Ref(hud.controlPanel)};
    // The same list as at the start but without the layout chooser.
    ui.gameOverHideControls = {Ref(hud.touchControls), Ref(&hud.pause->object()),
                               Ref(&hud.controlLayout->object())};
    ui.loading = Ref(hud.loading);
    ui.tut1 = Ref(hud.tut1);
    ui.tut2 = Ref(hud.tut2);
    ui.tutorialRoot = Ref(hud.tutorialRoot);
    ui.touchControls = Ref(hud.touchControls);
    ui.pauseUI = Ref(hud.pausePanel.root);
    ui.levelCompleteUI = Ref(hud.completePanel.root);
    ui.gameOverUI = Ref(hud.gameOverPanel.root);
    ui.canvas = Ref(hud.canvas);
    ui.controlSelection = Ref(hud.controlPanel);
    // The water sound sits on the same canvas as the controller and loops, to last as long as the
    // fire button is held.
    hud.canvas->add<AudioSource>(AudioSourceDef{.clip = GameSounds::waterSpray(), .loop = true});
    onHold(*hud.fire, ui, &UIController::FirePessed, &UIController::FireReleased);
    onClick(*hud.pause, ui, &UIController::ShowPauseUI);
    // Gets the very button that opens the pause panel on a click, so both ways of pausing share
    // one button.
    hud.canvas->add<PauseOnFocusLoss>().pauseButton = Ref<Button>(hud.pause);
    onClick(*hud.tut1Ok, ui, &UIController::tutorial1pressed);
    onClick(*hud.tut2Ok, ui, &UIController::tutorial2pressed);
    return ui;
}

// Puts one behaviour on the root of each of the three panels and binds the panel's buttons to it.
// It must run before buildPlayScene sets the count-up time, which looks up LevelCompleteUi on the
// panel.
void buildPanels(const HudParts& hud) {
    auto& pause = hud.pausePanel.root->add<BaseUI>();
    pause.loadingScreen = Ref(hud.pausePanel.loadingScreen);
    onClick(*hud.pausePanel.resume, pause, &BaseUI::Resume);
    onClick(*hud.pausePanel.replay, pause, &BaseUI::Replay);
    onClick(*hud.pausePanel.home, pause, &BaseUI::Home);

    auto& over = hud.gameOverPanel.root->add<GameOverUIController>();
    over.loadingScreen = Ref(hud.gameOverPanel.loadingScreen);
    over.canvas = Ref(hud.canvas);
    over.reason = Ref(hud.gameOverPanel.reason);
    // The handler is a member of BaseUI while the controller is of a derived type; naming BaseUI
    // binds the controller as its base. The pause panel needs no such help, because its behaviour
    // is a BaseUI itself.
    onClick<BaseUI>(*hud.gameOverPanel.replay, over, &BaseUI::Replay);
    onClick<BaseUI>(*hud.gameOverPanel.home, over, &BaseUI::Home);

    auto& done = hud.completePanel.root->add<LevelCompleteUi>();
    done.loadingScreen = Ref(hud.completePanel.loadingScreen);
    done.bonus = Ref(hud.completePanel.bonus);
    done.timeBonus = Ref(hud.completePanel.timeBonus);
    done.total = Ref(hud.completePanel.total);
    // The panel also gets the HUD canvas, as the game over panel does.
    done.maincanvas = Ref(hud.canvas);
    onClick(*hud.completePanel.next, done, &LevelCompleteUi::NextPressed);
    onClick<BaseUI>(*hud.completePanel.replay, done, &BaseUI::Replay);
    onClick<BaseUI>(*hud.completePanel.home, done, &BaseUI::Home);
}

// The chooser closes itself after a choice: the behaviour sits on the panel.
void buildControlChoice(const HudParts& hud, FollowTargetCamera& cam) {
    auto& settings = hud.controlPanel->add<VehicleSettings>();
    settings.vehicleCamera = Ref(&cam);
    settings.Switchcontrol = Ref(hud.controlPanel);
    // The HUD's layout button calls the same behaviour that takes the choice, so opening and
    // choosing share one object.
    onClick(*hud.controlLayout, settings, &VehicleSettings::Switch_Control);
    Ref<VehicleSettings> ref(&settings);
    // Makes a click listener for one mode. It copies the Ref and tests it on each click, so a
    // click after the panel is gone does nothing. The mode is kept as a bare pointer, which holds
    // for string literals but not for a temporary string.
    auto choose = [ref](const char* mode) {
        return [ref, mode] {
            if (ref) ref->ControlSelection(mode);
        };
    };
    hud.useButtons->addClickListener(choose("buttons"));
    hud.useJoystick->addClickListener(choose("joystick"));
    hud.useTilt->addClickListener(choose("tilt"));
}

// The autopilot is handed the HUD's own buttons, so it works through the same controls as a
// player. With Pilot::none nothing is created; crash selects the crash mode and the remaining
// value flies.
void buildAutopilot(World& world, const HudParts& hud, PlaySceneOptions::Pilot pilot) {
    if (pilot == PlaySceneOptions::Pilot::none) return;
    auto& ap = world.create("Autopilot").add<Autopilot>();
    ap.mode =
        pilot == PlaySceneOptions::Pilot::crash ? Autopilot::Mode::crash : Autopilot::Mode::fly;
    ap.speedUp.button = Ref(hud.speedUp);
    ap.speedDown.button = Ref(hud.speedDown);
    ap.forward.button = Ref(hud.forward);
    ap.backward.button = Ref(hud.backward);
    ap.left.button = Ref(hud.left);
    ap.right.button = Ref(hud.right);
    ap.fire.button = Ref(hud.fire);
    // One confirm button is wired here, that of the second tutorial page.
    ap.tutorialOk.button = Ref(hud.tut2Ok);
    ap.nextLevel.button = Ref(hud.completePanel.next);
    ap.tryAgain.button = Ref(hud.gameOverPanel.replay);
}

}  // namespace

void buildPlayScene(World& world) {
    // The helicopter's engine plays from the first frame: its sound is made
    // on another thread while the scene is built.
    GameSounds::helicopterEngine()->prepare();
    // A direct start of the play scene still gets its long-lived services.
    // They come first too: the music they start is made the same way.
    buildLongLivedServices(world);

    // The props and the mission's sky must be in the settings before the landscape is built. The
    // mission list below is a temporary and missionLook returns a reference into it, which holds
    // until the end of that statement; copy the look if it is needed longer.
    WorldSettings settings = loadWorldSettings(world.assetPath("world/world.json"));
    settings.props = props::loadLooks(world.assetPath("world/props.json"));
    // Each mission flies its levels under its own sky (day, dusk, night).
    applyMissionSky(settings, missionLook(loadMissionLooks(world.assetPath("levels/missions.json")),
                                          GameController::Instance(world).SelectedMission));
    const std::vector<LevelLayout> layouts =
        loadLevelLayouts(world.assetPath("levels/levels.json"));
    const SkinCatalogue skins = loadSkins(world.assetPath("skins/skins.json"));
    const EffectPresets effects = loadEffectPresets(world.assetPath("effects/effects.json"));

    std::vector<Vec2> sites;
    // The landscape is told where each level burns, although one level is played at a time.
    for (const LevelLayout& l : layouts) sites.push_back(l.target);
    const Landscape land = buildLandscape(world, settings, sites);

    // The level run comes first so that it picks the skin before the camera
    // and the layout chooser look for the helicopter.
    SceneObject& run = world.create("SceneController");
    auto& level = run.add<SceneController>();
    // The order of the file is the order of play: layout 0 becomes Level_1 and entry 0 of
    // levelMetas.
    for (size_t i = 0; i < layouts.size(); ++i)
        level.levelMetas.push_back(
            Ref(&buildLevel(world, layouts[i], int(i) + 1, *land.shape, effects, settings.props)));
    // The first skin flies when none is chosen.
    const int flown = std::max(SceneController::chosenSkin(world.prefs()), 1) - 1;
    // Three helicopters are built, one per skin, and the unused ones are switched off rather than
    // left out, so each slot of level.player is filled. The catalogue must hold at least three
    // skins.
    for (int i = 0; i < 3; ++i) {
        SceneObject& heli = buildPlayer(world, skins.skins[size_t(i)], skins.flight, effects,
                                        land.helipadTop, i, i == flown);
        heli.setActive(i == flown);
        level.player[size_t(i)] = Ref(&heli);
    }

    const Cameras cams = buildCameras(world);
    level.firstCam = Ref(cams.intro);
    level.cameraSwitcher = Ref(cams.switcher);
    // Sits on the rig, not on the camera, so that the chase camera's local offset stays untouched.
    auto& follow = cams.rig->add<FollowTargetCamera>();

    const HudLayout hudLayout = HudLayout::load(world.assetPath("hud/hud.json"));
    const HudParts hud = buildHud(world, hudLayout);
    // The follow camera gets the button objects here and their presses from wireFlightButtons, so
    // both must name the same buttons.
    follow.forward = Ref(&hud.forward->object());
    follow.backward = Ref(&hud.backward->object());
    follow.leftBtn = Ref(&hud.left->object());
    follow.rightBtn = Ref(&hud.right->object());
    follow.joystick = Ref(hud.joystick);
    wireFlightButtons(hud, follow);
    level.uiController = Ref(&buildHudController(hud));
    buildPanels(hud);
    // Read from the HUD layout, with 1.2 seconds as the default. A negative value becomes 0.
    hud.completePanel.root->get<LevelCompleteUi>()->countUpSeconds =
        std::max(hudLayout.number("levelCompleteCountUp", 1.2f), 0.f);
    buildControlChoice(hud, follow);
    // Comes last because it takes buttons from the HUD, the panels included.
    buildAutopilot(world, hud, world.statics<PlaySceneOptions>().pilot);
}

}  // namespace ember
