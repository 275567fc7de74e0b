#pragma once
// The play scene's HUD canvas: time and meter, the flight controls (arrows,
// joystick, engine and fire buttons), pause and control-layout buttons, and
// the loading, tutorial, pause, control-layout, game-over and level-complete
// panels. Laid out (assets/hud/hud.json) for a phone in landscape; readable
// at 1280x720.
#include "engine/core/ref.h"

namespace ember {

class Button;
class SceneObject;
class HudLayout;
class Text;
class World;

struct HudParts {
    SceneObject* canvas = nullptr;
    Text* time = nullptr;
    Text* meter = nullptr;
    SceneObject* touchControls = nullptr;
    Button *speedUp = nullptr, *speedDown = nullptr, *forward = nullptr, *backward = nullptr;
    Button *left = nullptr, *right = nullptr, *fire = nullptr;
    SceneObject* joystick = nullptr;
    Button* pause = nullptr;
    Button* controlLayout = nullptr;
    SceneObject* loading = nullptr;
    SceneObject* tutorialRoot = nullptr;
    SceneObject *tut1 = nullptr, *tut2 = nullptr;
    Button *tut1Ok = nullptr, *tut2Ok = nullptr;
    SceneObject* controlPanel = nullptr;
    Button *useButtons = nullptr, *useJoystick = nullptr, *useTilt = nullptr;

    struct Panel {
        SceneObject* root = nullptr;
        SceneObject* loadingScreen = nullptr;
        Button *resume = nullptr, *replay = nullptr, *home = nullptr, *next = nullptr;
        Text *bonus = nullptr, *timeBonus = nullptr;
        Text* reason = nullptr;  // why the level was lost
        Text* total = nullptr;   // the level's score, counting up
    };
    Panel pausePanel, gameOverPanel, completePanel;
};

// Places every widget where `layout` says.
HudParts buildHud(World& world, const HudLayout& layout);

}  // namespace ember
