#pragma once
// Inert at run time: it exists so scene data may attach it to cameras and
// effect objects; nothing in the game calls it.
#include <string_view>

#include "engine/core/behaviour.h"

namespace ember {

class PEDestoryTimed : public BehaviourOf<PEDestoryTimed> {
  public:
    std::string_view typeName() const override { return "PEDestoryTimed"; }
};

}  // namespace ember
