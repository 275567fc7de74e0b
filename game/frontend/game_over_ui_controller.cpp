#include "game/frontend/game_over_ui_controller.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "game/services/ads_manager.h"

namespace ember {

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
