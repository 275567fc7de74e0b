/*
 * Gives the menu scenes their common parts: a canvas set up for menus, a 3D backdrop, shadowed
 * text and a closing button. The backdrop reads the same world, props and level files as the play
 * scene and shows the skin that flownSkin reads from the stored preferences. Its motion comes from
 * TurnTable components on the helicopter, its rotors and the camera's parent, so nothing here has
 * to run per frame.
 */
#include "game/scenes/menu_common.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/widget.h"
#include "game/core/sound_controller.h"
#include "game/frontend/menu_click.h"
#include "game/frontend/menu_navigation.h"
#include "game/frontend/turn_table.h"
#include "game/scenes/helicopter_model.h"
#include "game/scenes/landscape.h"
#include "game/scenes/level_layouts.h"
#include "game/scenes/mission_looks.h"
#include "game/scenes/props.h"
#include "game/scenes/ui_kit.h"
#include "game/scenes/world_settings.h"
#include "game/services/ads_manager.h"

namespace ember {

SceneObject& menuCanvas(World& world, const std::string& name, int sortOrder) {
    SceneObject& canvas = ui_kit::canvas(world, name, sortOrder);
    // The menus are laid out on the reference screen with things anchored
    // to its top and its bottom: on a wide phone a blended scale would bring
    // them together until they overlap.
    canvas.get<Canvas>()->expand = true;
    canvas.add<MenuKeyNavigation>();
    return canvas;
}

int flownSkin(const Prefs& prefs) {
    static const char* const keys[] = {"Heli_01", "Heli_02", "Heli_03"};
    const int owned = prefs.getInt("Owned", 0);
    // "Owned" counts from 1, so the range test must come before it indexes keys. With "Owned" 2
    // and "Heli_02" stored as "Purchased" the result is 1; a missing, unknown or unpurchased
    // choice gives 0.
    if (owned >= 1 && owned <= 3 && prefs.getString(keys[owned - 1]) == "Purchased")
        return owned - 1;
    return 0;
}

SceneObject& buildMenuBackdrop(World& world, const SkinCatalogue& skins, const BackdropView& view,
                               const MissionLook* mission) {
    WorldSettings settings = loadWorldSettings(world.assetPath("world/world.json"));
    settings.props = props::loadLooks(world.assetPath("world/props.json"));
    // The sky has to be in the settings before buildLandscape takes them.
    if (mission) applyMissionSky(settings, *mission);
    const std::vector<LevelLayout> layouts =
        loadLevelLayouts(world.assetPath("levels/levels.json"));
    std::vector<Vec2> sites;
    for (const LevelLayout& l : layouts) sites.push_back(l.target);
    const Landscape land = buildLandscape(world, settings, sites);

    // The helicopter hovers a little above its pad, rotors turning.
    const Vec3 centre = land.helipadTop + Vec3(0.f, 9.f, 0.f);
    SceneObject& hover = world.create("MenuHelicopter");
    hover.setPosition(centre);
    hover.setEulerAngles({0.f, 35.f, 0.f});
    auto& bob = hover.add<TurnTable>();
    // No spin here: the helicopter keeps its heading and just bobs, while the camera does the
    // circling.
    bob.degreesPerSecond = 0.f;
    bob.bobHeight = 0.6f;
    bob.bobSeconds = 3.5f;
    const SkinLook& look = skins.skins[size_t(flownSkin(world.prefs()))];
    HelicopterModel model = buildHelicopterModel(world, hover, look, skins.flight);
    // The arrow belongs to play, where it is handed to HeliController; the menu hides it.
    if (model.arrow) model.arrow->setActive(false);
    if (model.mainRotor) model.mainRotor->add<TurnTable>().degreesPerSecond = 720.f;
    if (model.tailRotor) {
        auto& tail = model.tailRotor->add<TurnTable>();
        tail.axis = Vec3(1.f, 0.f, 0.f);
        tail.degreesPerSecond = 1400.f;
    }

    SceneObject& orbit = world.create("BackdropOrbit");
    orbit.setPosition(centre);
    orbit.add<TurnTable>().degreesPerSecond = view.degreesPerSecond;
    // The camera is a child of an object standing at the helicopter's centre, so turning that
    // parent carries it round on a circle of radius view.distance. It is aimed once, and the turn
    // keeps that aim relative to the parent.
    SceneObject& cam = world.create("MenuCamera", &orbit);
    cam.setLocalPosition({0.f, view.height, -view.distance});
    // Aim beside the helicopter so the menu's buttons do not cover it.
    const Vec3 aim = centre + Vec3(view.lookOffset.x, view.lookOffset.y, 0.f);
    cam.lookAt(aim);
    cam.add<Camera>(CameraDef{.fieldOfView = 50.f});
    cam.add<AudioListener>();
    return cam;
}

Text& shadowedText(World& world, SceneObject& parent, const std::string& name,
                   const ui_kit::Rect& rect, const std::string& value, float size, Vec4 colour) {
    ui_kit::Rect under = rect;
    // The offset grows with the letters, on both axes alike: size 50 moves the copy by 3 units.
    // The caller gets the front text alone, so changing its string later leaves the shadow, named
    // with the suffix "Shadow", as it was.
    under.position += Vec2(size * 0.04f + 1.f);
    Text& shadow = ui_kit::text(world, parent, name + "Shadow", under, value, size,
                                Vec4(0.02f, 0.03f, 0.05f, 0.75f * colour.a));
    (void)shadow;
    return ui_kit::text(world, parent, name, rect, value, size, colour);
}

void closeOnClick(Button& button, SceneObject& panel) {
    // The listener can outlive the panel, so it holds a Ref and tests it on each click; once the
    // panel is gone a click does nothing, not even the sound. The world is held as a plain pointer
    // and has to outlive the button.
    Ref<SceneObject> target(&panel);
    World* world = &panel.world();
    button.addClickListener([target, world] {
        if (!target) return;
        playMenuClick(*world);
        target->setActive(false);
    });
}

}  // namespace ember
