#pragma once
// A camera that draws a menu picture into a render texture only while that
// picture is on screen, so hidden previews cost nothing.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class Camera;

class PreviewCamera : public BehaviourOf<PreviewCamera> {
  public:
    std::string_view typeName() const override { return "PreviewCamera"; }
    Ref<Camera> camera;
    Ref<SceneObject> picture;
    void onLateUpdate() override;
};

}  // namespace ember
