#pragma once
// The headless backend: no window, a virtual clock that advances by a set
// frame time, and input that tests or an autopilot queue up.
#include <functional>
#include <vector>

#include "engine/core/backend.h"

namespace ember {

class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(double frameTime = 1.0 / 60.0, Vec2 screen = {1280.f, 720.f})
        : frameTime_(frameTime), screen_(screen) {}

    bool pollEvents(Input& input) override;
    double frameSeconds() override { return frameTime_; }
    Vec2 screenSize() const override { return screen_; }

    void setFrameTime(double seconds) { frameTime_ = seconds; }
    void setScreenSize(Vec2 size) { screen_ = size; }
    // Applied to the input at the start of the next frame, in order.
    void queue(std::function<void(Input&)> event) { queued_.push_back(std::move(event)); }
    void requestClose() { closeRequested_ = true; }

  private:
    double frameTime_;
    Vec2 screen_;
    std::vector<std::function<void(Input&)>> queued_;
    bool closeRequested_ = false;
};

}  // namespace ember
