#pragma once
// For scene objects that carry their own sound: starts it when effects are
// on, and mutes it when the stored sound setting is exactly 1.
#include <string_view>

#include "engine/core/behaviour.h"

namespace ember {

class AudioOnOff : public BehaviourOf<AudioOnOff> {
  public:
    std::string_view typeName() const override { return "AudioOnOff"; }
    void onStart() override;
};

}  // namespace ember
