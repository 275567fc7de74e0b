#include "game/gameplay/pause_on_focus_loss.h"

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace ember {
namespace {
// A finger of its own, so a real finger on the button is not let go.
constexpr int kFocusPointer = -2000;
}  // namespace

void PauseOnFocusLoss::onUpdate() {
    if (!input().focusLostThisFrame) return;
    Button* button = pauseButton.get();
    if (!button || !button->isActiveAndEnabled() || !button->interactable()) return;
    if (time().timeScale() <= 0.f) return;  // paused already, or a tutorial card is up
    logInfo("focus lost: pausing");
    button->pointerDown(kFocusPointer);
    button->pointerUp(kFocusPointer, true);
}

}  // namespace ember
