#pragma once
// The window every frame benchmark draws into: uncapped, no vsync, and a
// fixed frame time so a run replays the same simulated moments however fast
// the machine draws them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/platform/sdl_backend.h"

namespace ember::bench {

// Null, with the benchmark skipped, when no window opens.
inline std::unique_ptr<Backend> openBenchWindow(benchmark::State& state, int width, int height) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    options.frameCap = 0;
    options.fixedFrameTime = 1.0 / 60.0;
    std::string error;
    auto backend = makeWindowBackend(options, &error);
    if (!backend) state.SkipWithError(("no window: " + error).c_str());
    return backend;
}

}  // namespace ember::bench
