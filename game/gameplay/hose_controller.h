#pragma once
// The helicopter's water hose: one or more particle emitters that run while
// the fire button is held.
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class ParticleEmitter;

class HoseController : public BehaviourOf<HoseController> {
  public:
    HoseController() = default;
    std::string_view typeName() const override { return "HoseController"; }

    std::vector<Ref<ParticleEmitter>> emiiters;  // editor-set, in order

    // Both are called every frame, so each leaves running emitters alone.
    void emitOn();
    void emitOff();
};

}  // namespace ember
