#pragma once
// The game-over panel: reports the failed level when it first shows.
#include <string_view>

#include "game/frontend/base_ui.h"

namespace ember {

class GameOverUIController : public ComponentOf<GameOverUIController, BaseUI> {
  public:
    std::string_view typeName() const override { return "GameOverUIController"; }

    Ref<SceneObject> canvas;  // editor-set: the play scene's UI root

    void onStart() override;
};

}  // namespace ember
