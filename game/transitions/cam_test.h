#pragma once
// Holds its camera at a fixed aspect ratio whatever the screen's shape.
#include <string_view>

#include "engine/core/behaviour.h"

namespace ember {

class CamTest : public BehaviourOf<CamTest> {
  public:
    void onUpdate() override;
    std::string_view typeName() const override { return "CamTest"; }

    float val = 16.f / 9.f;  // width over height; scene data sets it
};

}  // namespace ember
