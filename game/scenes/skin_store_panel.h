#pragma once
// The helicopter skin store panel, used by the main menu (as its store) and
// by the level selection (after a level is chosen): three live previews of
// the skins turning slowly, Previous and Next, the name, the status caption,
// and the watch-video and select buttons.
#include <string>

namespace ember {

class Button;
class SceneObject;
class SkinStoreManger;
class World;
struct SkinCatalogue;

struct SkinStorePanel {
    SceneObject* root = nullptr;
    SkinStoreManger* store = nullptr;
    Button* close = nullptr;
    Button* play = nullptr;  // only when asked for
};

// `studio` is a far corner of the world where the preview helicopters
// stand, out of sight of the scene's own camera.
SkinStorePanel buildSkinStorePanel(World& world, SceneObject& parent, const SkinCatalogue& skins,
                                   const std::string& name, bool withPlay);

}  // namespace ember
