#pragma once
// A scripted crash for a helicopter with detachable rotors: once started it
// hides the game-over controls, pushes the body, throws off the rotor and
// ends the level at 10 s or 4.3 s after the body hits the ground, whichever
// is first, and only once.
#include <memory>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class AudioClip;

class RandomForce : public BehaviourOf<RandomForce> {
  public:
    RandomForce();
    std::string_view typeName() const override { return "RandomForce"; }

    double startTime = 0.0;  // game time the sequence started
    bool addForce = false;   // the push is on; cleared at ground contact
    bool gameOver = false;   // the level end was requested
    Ref<SceneObject> rotor;
    Ref<SceneObject> rotor2;
    Ref<SceneObject> destroyerParticle;
    Ref<SceneObject> fireParticle;
    std::shared_ptr<const AudioClip> blast;

    // Started by scene data (an animation or editor-bound event).
    void AddForce();
    void removeRotor();
    void deleteRotor();
    void GameOver();

    void onUpdate() override;
    void onContactBegin(const Contact& contact) override;
};

}  // namespace ember
