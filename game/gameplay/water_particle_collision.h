#pragma once
// Turns each water particle touching the fire (an object tagged "particle")
// into one hit on the running level's extinguished meter.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class SceneController;

class WaterParticleCollision : public BehaviourOf<WaterParticleCollision> {
  public:
    std::string_view typeName() const override { return "WaterParticleCollision"; }

    // The level run; it registers itself with the progress model on creation.
    Ref<SceneController> cont;

    void onStart() override;
    void onParticleContact(SceneObject& other) override;
};

}  // namespace ember
