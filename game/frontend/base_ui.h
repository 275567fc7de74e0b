#pragma once
// The ways out of the play scene's result panels (pause, game over, level
// complete): replay the level, go home, resume a paused level. Each restores
// normal time, asks for adverts, logs its events and changes scene 2 s of
// real time later behind the panel's loading overlay.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace ember {

class BaseUI : public BehaviourOf<BaseUI> {
  public:
    BaseUI() = default;
    std::string_view typeName() const override { return "BaseUI"; }

    Ref<SceneObject> loadingScreen;  // editor-set

    void Replay();
    void Home();
    void Resume();

    Routine LoadSceneAfterSomeSeconds();
    Routine LoadMenuSceneAfterSomeSeconds();

  protected:
    // The level number the per-level events carry.
    int selectedLevel() const;
    // Time scale, interstitial and banner, as every way out begins.
    void leaveLevel();
    Routine LoadNamedSceneAfterSomeSeconds(std::string scene);

  private:
    // Loading overlay on, pause and other HUD buttons off.
    void beginSceneChange();
};

}  // namespace ember
