#include "game/scenes/game_scenes.h"

#include "engine/core/world.h"
#include "game/scenes/play_scene.h"
#include "game/scenes/title_scene.h"

namespace ember {

void registerGameScenes(World& world) {
    world.scenes().add("MainMenu", buildTitleScene);
    world.scenes().add("PlayScene", buildPlayScene);
}

}  // namespace ember
