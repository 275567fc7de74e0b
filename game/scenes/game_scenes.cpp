#include "game/scenes/game_scenes.h"

#include "engine/core/world.h"
#include "game/scenes/main_menu_scene.h"
#include "game/scenes/play_scene.h"
#include "game/scenes/selection_scenes.h"
#include "game/scenes/splash_scene.h"
#include "game/sound/game_sounds.h"

namespace ember {

void registerGameScenes(World& world) {
    world.scenes().add("Splash", buildSplashScene);
    world.scenes().add("MainMenu", buildMainMenuScene);
    world.scenes().add("MissionSelection", buildMissionSelectionScene);
    world.scenes().add("LevelSelection", buildLevelSelectionScene);
    // The level's sounds are synthesised behind the loading bar, one a step,
    // so the play scene's build finds them ready.
    SceneEntry play{"PlayScene", buildPlayScene, {}};
    play.preload = {
        [](World&) { GameSounds::helicopterEngine(); }, [](World&) { GameSounds::waterSpray(); },
        [](World&) { GameSounds::crashBlast(); }, [](World&) { GameSounds::levelClear(); },
        [](World&) { GameSounds::levelFailed(); }};
    world.scenes().add(std::move(play));
}

}  // namespace ember
