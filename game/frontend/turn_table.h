#pragma once
// Slow life for the menus' 3D pictures: turns its object about a local axis
// and lets it bob up and down, on unscaled time so a paused clock does not
// freeze the menu.
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace ember {

class TurnTable : public BehaviourOf<TurnTable> {
  public:
    std::string_view typeName() const override { return "TurnTable"; }

    Vec3 axis{0.f, 1.f, 0.f};
    float degreesPerSecond = 20.f;
    float bobHeight = 0.f;   // metres either way
    float bobSeconds = 4.f;  // one full bob

    void onStart() override;
    void onUpdate() override;

  private:
    Vec3 restPosition_{0.f};
    float clock_ = 0.f;
};

}  // namespace ember
