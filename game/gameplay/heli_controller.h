#pragma once
// The player helicopter's game side: runs the hose while the fire button is
// held, keeps the direction arrow on the level's target, and crashes on
// ground tagged "Ground" (blast, fire and destruction effects, level lost
// 4.3 s later).
#include <memory>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class AudioClip;
class HoseController;

class HeliController : public BehaviourOf<HeliController> {
  public:
    HeliController();
    std::string_view typeName() const override { return "HeliController"; }

    Ref<HoseController> hose;            // editor-set
    bool isFireOn = false;               // the HUD's fire button holds it
    Ref<SceneObject> target;             // set by the level run at start
    Ref<SceneObject> arrow;              // editor-set
    bool destroy = false;                // only scene data sets it
    Ref<SceneObject> destroyerParticle;  // editor-set, inactive
    Ref<SceneObject> fireParticle;       // editor-set, inactive
    std::shared_ptr<const AudioClip> blast;

    // Timed after a ground contact; every pending call ends the level again.
    void GameOver();
    // An entry point for scene data (an animation event); nothing calls it.
    void removeRotor();

    void onUpdate() override;
    void onContactBegin(const Contact& contact) override;

  private:
    void showCrashEffects();
};

}  // namespace ember
