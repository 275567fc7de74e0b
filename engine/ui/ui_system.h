#pragma once
// The UI subsystem: dispatches pointer events to the topmost interactable
// widget under each pointer (several pointers at once), advances tweens, and
// adds every active canvas's widgets to the frame's 2D queue.
#include "engine/core/subsystem.h"

namespace ember {

class UiSystem : public Subsystem {
public:
    explicit UiSystem(World& world) : Subsystem(world) {}
    int order() const override { return 200; }
    void beforeUpdate(float frameTime) override;
    void render() override;
};

}  // namespace ember
