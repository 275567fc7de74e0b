/*
 * Walks through the menus by scene name: onUpdate adds up real time and, once thinkSeconds have
 * passed, tries the buttons that suit the current scene. Each try goes through press, which finds
 * the button, checks that it is on top and restarts the wait only if it taps.
 */
#include "game/autopilot/menu_pilot.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_controller.h"

namespace ember {

Button* findPressableButton(World& world, std::string_view name) {
    for (Button* b : world.findAll<Button>())
        if (b->object().name() == name && b->isActiveAndEnabled() && b->interactable()) return b;
    return nullptr;
}

void tapButton(Input& input, const Button& button, int finger) {
    const Vec4 r = button.screenRect();
    const Vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    input.queuePointer({finger, centre, PointerEvent::Phase::down});
    input.queuePointer({finger, centre, PointerEvent::Phase::up});
}

bool MenuPilot::press(std::string_view name) {
    Button* b = findPressableButton(world(), name);
    if (!b) return false;
    // Only what is on top: a panel over the screen covers its buttons.
    UiSystem* ui = world().findSubsystem<UiSystem>();
    const Vec4 r = b->screenRect();
    // Tests the same centre point that tapButton will touch. Without a UiSystem the button counts
    // as covered, and a covered button ends the try even if another has the same name.
    if (!ui || ui->handlerAt({r.x + r.z * 0.5f, r.y + r.w * 0.5f}) != b) return false;
    logInfo("menu pilot: ", name);
    tapButton(input(), *b, finger);
    waited_ = 0.f;
    return true;
}

void MenuPilot::onUpdate() {
    const std::string& scene = world().sceneName();
    if (scene != scene_) {
        scene_ = scene;
        waited_ = 0.f;
    }
    waited_ += time().unscaledFrameTime();
    // A failed try leaves waited_ as it is, so the search repeats each frame until something can
    // be pressed.
    if (waited_ < thinkSeconds) return;
    GameController& progress = GameController::Instance(world());
    // An advert over the screen is closed as soon as it lets itself be.
    if (press("Close")) return;
    if (scene == "MainMenu") {
        press("Play");
    } else if (scene == "MissionSelection") {
        // The newest mission the screen offers that is open.
        for (int m = 3; m >= 1; --m)
            if (press("Mission" + std::to_string(m))) break;
    } else if (scene == "LevelSelection") {
        if (press("Continue") || press("PlayLevel")) return;
        // A mission below the highest unlocked one has all ten levels open. With progress 2_4,
        // mission 1 gives 10 and mission 2 gives 4.
        const int open = progress.SelectedMission < progress.getUnlockedMissions()
                             ? 10
                             : std::min(progress.getUnlockedLevels(), 10);
        // Counts down so that the newest level wins; a button that is absent, disabled or covered
        // makes press fail and the next lower one is tried.
        for (int l = open; l >= 1; --l)
            if (press("Level" + std::to_string(l))) break;
    }
}

}  // namespace ember
