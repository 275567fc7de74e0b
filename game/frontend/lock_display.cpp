/*
 * Sets overlays and buttons purely by position in the list. An empty reference is skipped but
 * still uses up its index, so later entries keep their level.
 */
#include "game/frontend/lock_display.h"

#include "engine/ui/button.h"

namespace ember {

void applyLockDisplay(const std::vector<Ref<SceneObject>>& overlays, int unlocked) {
    for (size_t i = 0; i < overlays.size(); ++i) {
        SceneObject* overlay = overlays[i].get();
        if (!overlay) continue;
        const bool open = int(i) < unlocked;
        overlay->setActive(!open);
        if (SceneObject* parent = overlay->parent())
            if (Button* button = parent->get<Button>()) button->setInteractable(open);
    }
}

}  // namespace ember
