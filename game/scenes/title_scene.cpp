/*
 * Builds a plain title screen with a camera, two texts and a Play button. A click reaches
 * TitleScreen through a listener, which plays the click sound if sound is on and starts a routine
 * that waits briefly before loading the play scene.
 */
#include "game/scenes/title_scene.h"

#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/widget.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/core/sound_controller.h"
#include "game/scenes/long_lived_services.h"
#include "game/scenes/ui_kit.h"

namespace ember {
namespace {

// Menu buttons click, then act a moment later so the click is heard.
constexpr double kClickDelay = 0.1;

// A behaviour rather than a bare function, because the delayed load needs an owner for its
// routine.
class TitleScreen : public BehaviourOf<TitleScreen> {
  public:
    std::string_view typeName() const override { return "TitleScreen"; }
    void Play() {
        // The sound controller may be absent; the scene change goes ahead without the click.
        SoundController* sound = GameController::Instance(world()).soundController.get();
        if (sound && Constants::isSoundOn(prefs())) sound->PlayButtonClick();
        startRoutine(loadAfterTheClick());
    }

  private:
    Routine loadAfterTheClick() {
        co_await WaitSeconds{kClickDelay};
        world().loadScene("PlayScene");
    }
};

}  // namespace

void buildTitleScene(World& world) {
    buildLongLivedServices(world);
    SceneObject& cam = world.create("MenuCamera");
    cam.add<Camera>(CameraDef{.clearColour = {0.05f, 0.07f, 0.12f, 1.f}, .clearToSky = false});

    SceneObject& canvas = ui_kit::canvas(world, "Menu", 0);
    auto& screen = canvas.add<TitleScreen>();
    ui_kit::text(world, canvas, "Title", {{0.5f, 0.3f}, Vec2(0.f), {1000.f, 140.f}}, "Ember Patrol",
                 110.f, ui_kit::kAccent);
    ui_kit::text(world, canvas, "Tagline", {{0.5f, 0.45f}, Vec2(0.f), {1000.f, 60.f}},
                 "Fly in. Put it out. Fly home.", 36.f);
    Button& play = ui_kit::textButton(world, canvas, "Play",
                                      {{0.5f, 0.68f}, Vec2(0.f), {300.f, 96.f}}, "Play");
    play.heldKey = "return";
    // The listener holds a checked reference, not a raw pointer, so a click that comes after the
    // screen is gone does nothing.
    Ref<TitleScreen> ref(&screen);
    play.addClickListener([ref] {
        if (ref) ref->Play();
    });
}

}  // namespace ember
