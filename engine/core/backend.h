#pragma once
// The platform under the world: where events, time and the screen come from.
// The window backend (SDL2 + OpenGL) and the headless backend implement it;
// the same game code runs on both.
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace ember {

class AppServices;
class Input;
class World;

class Backend {
  public:
    virtual ~Backend() = default;

    // Moves this frame's events into the input state; false when the
    // platform asked to close (window closed, SIGTERM).
    virtual bool pollEvents(Input& input) = 0;
    // Real seconds since the previous call.
    virtual double frameSeconds() = 0;
    // Shows the drawn frame.
    virtual void present() {}
    virtual bool windowed() const { return false; }
    virtual Vec2 screenSize() const = 0;
    // Called once by the world it drives: install subsystems it needs.
    virtual void attach(World& /*world*/) {}
    // The device services this platform offers (URLs, keep-awake).
    virtual std::unique_ptr<AppServices> makeAppServices();
};

}  // namespace ember
