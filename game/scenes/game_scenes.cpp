#include "game/scenes/game_scenes.h"

#include "engine/core/world.h"
#include "game/scenes/play_scene.h"
#include "game/scenes/title_scene.h"

namespace ember {

void registerGameScenes(World& world) {
    world.scenes().add("MainMenu", buildTitleScene);
    // Until the selection screens exist, the result panels' way to the
    // mission choice lands on the title screen, whose Play flies the
    // stored selection.
    world.scenes().add("MissionSelection", buildTitleScene);
    world.scenes().add("PlayScene", buildPlayScene);
}

}  // namespace ember
