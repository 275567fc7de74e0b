#pragma once
// The camera switcher: each trigger (the "DoFade" message when play starts,
// or the space key) makes the other of its two cameras the live one.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class Camera;

class CrossFade : public BehaviourOf<CrossFade> {
  public:
    CrossFade();

    void DoFade();

    void onUpdate() override;
    std::string_view typeName() const override { return "CrossFade"; }

    Ref<Camera> camera1;
    Ref<Camera> camera2;
    float fadeTime = 2.f;
    bool inProgress = false;
    bool swap = false;
};

}  // namespace ember
