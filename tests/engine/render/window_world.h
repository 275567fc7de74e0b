#pragma once
// A world on the window backend (SDL's offscreen driver under ctest), with
// the wall clock replaced by a fixed frame time, and helpers to read pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/sdl_backend.h"
#include "engine/render/renderer.h"

namespace ember::testing {

inline std::unique_ptr<World> makeWindowWorld(int width, int height, std::string* error) {
    auto backend = makeWindowBackend(WindowOptions::replayable(width, height), error);
    if (!backend) return nullptr;
    WorldConfig config;
    config.backend = std::move(backend);
    return std::make_unique<World>(std::move(config));
}

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const {
        return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
};

inline Frame lastFrame(World& world) {
    Frame f;
    Renderer* r = world.findSubsystem<Renderer>();
    if (r) r->readLastFrame(f.rgba, f.width, f.height);
    return f;
}

}  // namespace ember::testing
