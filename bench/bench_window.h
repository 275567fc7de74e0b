#pragma once
// The window every frame benchmark draws into (a replayable one), skipping
// the benchmark when none opens.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/platform/sdl_backend.h"

namespace ember::bench {

// Null, with the benchmark skipped, when no window opens.
inline std::unique_ptr<Backend> openBenchWindow(benchmark::State& state, int width, int height) {
    std::string error;
    auto backend = makeWindowBackend(WindowOptions::replayable(width, height), &error);
    if (!backend) state.SkipWithError(("no window: " + error).c_str());
    return backend;
}

}  // namespace ember::bench
