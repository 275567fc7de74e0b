#pragma once
// Drives a headless world frame by frame and feeds it input, for tests and
// the autopilot. Nothing here looks at the wall clock.
#include <functional>
#include <string>

#include "engine/core/headless_backend.h"
#include "engine/core/world.h"

namespace ember {

class TestDriver {
  public:
    // The world must run on a HeadlessBackend (the default).
    explicit TestDriver(World& world);

    void runFrames(int frames);
    void runSeconds(double seconds);  // real seconds at the current frame time
    // Runs until the condition holds (checked after each frame); false if
    // it did not within maxFrames.
    bool runUntil(const std::function<bool()>& condition, int maxFrames);
    void setFrameTime(double seconds) { backend_.setFrameTime(seconds); }

    // Key down in the next frame and up in the one after.
    void pressKey(const std::string& name);
    void holdKey(const std::string& name);
    void releaseKey(const std::string& name);

    void pointerDown(Vec2 position, int id = 0);
    void pointerMove(Vec2 position, int id = 0);
    void pointerUp(Vec2 position, int id = 0);
    // Down in the next frame, up in the one after.
    void tap(Vec2 position, int id = 0);

    void setAcceleration(const Vec3& a);
    // The window loses focus (or the app goes to the background) next frame.
    void loseFocus();

    World& world() { return world_; }
    HeadlessBackend& backend() { return backend_; }

  private:
    void afterNextFrame(std::function<void(Input&)> event);
    World& world_;
    HeadlessBackend& backend_;
    std::vector<std::function<void(Input&)>> later_;
};

}  // namespace ember
