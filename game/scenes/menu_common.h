#pragma once
// What every front-end scene shares: the long-lived services, a canvas that
// keys and pads can play, the live 3D backdrop (the chosen helicopter
// hovering over the landscape, seen by a slowly circling camera), and the
// text that stays readable over it.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace ember {

class Button;
class Prefs;
class SceneObject;
class World;
struct MissionLook;
struct SkinCatalogue;

// A menu canvas with keyboard and gamepad navigation.
SceneObject& menuCanvas(World& world, const std::string& name, int sortOrder = 0);

struct BackdropView {
    float distance = 26.f;  // metres from the helicopter
    float height = 7.f;     // metres above it
    float degreesPerSecond = 5.f;
    Vec2 lookOffset{0.f};  // where the camera aims, beside the helicopter (x right, y up)
};

// The skin index (0-2) the player flies: the stored choice when that skin is
// owned, else the first skin, as the play scene decides.
int flownSkin(const Prefs& prefs);

// Builds the landscape (under the mission's sky, when given) and the
// hovering helicopter; returns the camera.
SceneObject& buildMenuBackdrop(World& world, const SkinCatalogue& skins, const BackdropView& view,
                               const MissionLook* mission = nullptr);

// Text over the live backdrop: a soft dark copy under it keeps it readable
// over bright sky and dark forest alike.
class Text;
namespace ui_kit {
struct Rect;
}
Text& shadowedText(World& world, SceneObject& parent, const std::string& name,
                   const ui_kit::Rect& rect, const std::string& value, float size, Vec4 colour);

// Plays the menu click, then hides `panel`: a dialog's close button.
void closeOnClick(Button& button, SceneObject& panel);

}  // namespace ember
