#pragma once
// Mobile manners on every platform: when the window loses focus or the app
// goes to the background mid-level, the game pauses exactly as if the
// player had pressed its pause button, so nothing is lost while away.
// Nothing happens while that button could not be pressed (hidden before the
// level starts, or after it ends) or while the game already stands still.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/widget.h"

namespace ember {

class PauseOnFocusLoss : public BehaviourOf<PauseOnFocusLoss> {
  public:
    std::string_view typeName() const override { return "PauseOnFocusLoss"; }

    Ref<Button> pauseButton;

    void onUpdate() override;
};

}  // namespace ember
