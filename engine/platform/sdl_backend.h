#pragma once
// The window backend: an SDL2 window with an OpenGL 3.3 core context, its
// events fed into Input, and the renderer installed on the world it drives.
// Runs under X11, Xvfb, and SDL's offscreen driver (EGL, no display).
//
// Desktop tilt: with no accelerometer, holding i / k tilts the device
// forward / back and j / l tilts it left / right; dragging with the right
// mouse button tilts it by the drag. At rest it reads a phone held about 25
// degrees up from flat.
//
// Gamepads play as keys (see sdl_gamepad.h); a key held on both a pad and
// the keyboard stays held until both let go.
#include <memory>
#include <string>

#include "engine/core/backend.h"

namespace ember {

struct WindowOptions {
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    int frameCap = 60;  // frames per second at most; 0 for no cap
    std::string title = "Ember Patrol";
    // Above 0: every frame reports this many seconds instead of the wall
    // clock, so captures and tests see the same frames on any machine.
    double fixedFrameTime = 0.0;
    // Appended to the reason when there is no display, e.g. how to run
    // without a window.
    std::string noDisplayHint;

    // Draws as fast as it can and steps time by a fixed 1/60 s, so a run
    // replays the same moments however fast the machine draws them: the
    // window tests and benchmarks measure with.
    static WindowOptions replayable(int width, int height) {
        WindowOptions o;
        o.width = width;
        o.height = height;
        o.vsync = false;
        o.frameCap = 0;
        o.fixedFrameTime = 1.0 / 60.0;
        return o;
    }
};

// Null with the reason in *error: no display (the offscreen driver counts only
// when SDL_VIDEODRIVER asks for it), no GL
// in the video driver, a GL context below 3.3, or the UI font missing.
std::unique_ptr<Backend> makeWindowBackend(const WindowOptions& options, std::string* error);

}  // namespace ember
