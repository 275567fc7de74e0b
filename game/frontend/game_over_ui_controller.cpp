/*
 * Works out why a level was lost from the state the play scene is left in, and puts the matching
 * line on the panel. onActivate reads the reason afresh at each opening, so a panel used again
 * does not keep an old text. onStart does the ads work and logs the failure with the level number
 * from BaseUI.
 */
#include "game/frontend/game_over_ui_controller.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/widget.h"
#include "game/core/game_controller.h"
#include "game/gameplay/heli_controller.h"
#include "game/gameplay/scene_controller.h"
#include "game/services/ads_manager.h"

namespace ember {

GameOverUIController::LossReason GameOverUIController::lossReason(World& world) {
    const SceneController* level = GameController::Instance(world).sceneContoller.get();
    // The clock is tested first, so a helicopter showing crash effects after time ran out still
    // counts as outOfTime. gameStarted keeps a zero clock before the start from counting.
    if (level && level->gameStarted() && level->remainingTime <= 0.f) return LossReason::outOfTime;
    for (const auto& o : world.objects()) {
        const HeliController* heli = o->get<HeliController>();
        if (heli && o->activeInHierarchy() && heli->fireParticle &&
            heli->fireParticle->activeSelf())
            return LossReason::crashed;
    }
    return LossReason::hurdle;
}

std::string_view GameOverUIController::reasonText(LossReason reason) {
    switch (reason) {
        case LossReason::crashed:
            return "You crashed";
        case LossReason::hurdle:
            return "You hit a hurdle";
        case LossReason::outOfTime:
            return "Out of time";
    }
    // Reached only by a value outside the enum.
    return "";
}

void GameOverUIController::onActivate() {
    if (reason) reason->text = std::string(reasonText(lossReason(world())));
}

void GameOverUIController::onStart() {
    if (AdsManager* ads = AdsManager::Instance(world())) {
        time().setTimeScale(1.f);
        ads->SetCanvas(canvas.get());
        ads->ShowBanner();
    }
    if (AdsManager* ads = AdsManager::Instance(world()))
        ads->SetLevelEvent("Fail", selectedLevel());
}

}  // namespace ember
