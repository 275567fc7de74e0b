#pragma once
// The in-game control-selection panel: Switch_Control opens it and pauses;
// ControlSelection stores the chosen mode, resumes, re-applies the layout and
// closes the panel.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/gameplay/follow_target_camera.h"

namespace ember {

class VehicleSettings : public BehaviourOf<VehicleSettings> {
  public:
    VehicleSettings() = default;
    std::string_view typeName() const override { return "VehicleSettings"; }

    Ref<FollowTargetCamera> vehicleCamera;
    Ref<SceneObject> Switchcontrol;  // editor-set: the panel

    void Switch_Control();
    // val is what the pressed panel button passes: "tilt", "buttons" or "joystick".
    void ControlSelection(const std::string& val);

    void onStart() override;
};

}  // namespace ember
