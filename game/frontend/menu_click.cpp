/*
 * Checks the stored effects setting first, then the sound controller; if either fails it returns
 * silently and the caller carries on.
 */
#include "game/frontend/menu_click.h"

#include "engine/core/world.h"
#include "game/core/constants.h"
#include "game/core/game_controller.h"
#include "game/core/sound_controller.h"

namespace ember {

void playMenuClick(World& world) {
    if (!Constants::isSoundOn(world.prefs())) return;
    if (SoundController* sound = GameController::Instance(world).soundController.get())
        sound->PlayButtonClick();
}

}  // namespace ember
