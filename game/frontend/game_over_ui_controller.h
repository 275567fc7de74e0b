#pragma once
// The game-over panel: reports the failed level when it first shows, and
// each time it opens says why the level was lost.
#include <string_view>

#include "game/frontend/base_ui.h"

namespace ember {

class Text;
class World;

class GameOverUIController : public ComponentOf<GameOverUIController, BaseUI> {
  public:
    std::string_view typeName() const override { return "GameOverUIController"; }

    Ref<SceneObject> canvas;  // editor-set: the play scene's UI root
    Ref<Text> reason;         // editor-set: the line that says why

    enum class LossReason { crashed, hurdle, outOfTime };
    // Why the running level was lost, read from the level's state: the clock
    // ran out, or the helicopter's crash effects are showing; otherwise the
    // panel was opened by a hurdle, the one way left to open it.
    static LossReason lossReason(World& world);
    static std::string_view reasonText(LossReason reason);

    void onActivate() override;
    void onStart() override;
};

}  // namespace ember
