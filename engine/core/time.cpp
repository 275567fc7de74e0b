#include "engine/core/time.h"

#include <algorithm>

namespace ember {

int Time::advance(double realSeconds) {
    // A broken clock reading (negative, NaN) counts as no time at all.
    const double real = realSeconds > 0.0 ? std::min(realSeconds, double(maxFrameTime_)) : 0.0;
    ++frameCount_;
    unscaledFrameTime_ = float(real);
    realTime_ += real;
    frameTime_ = float(real * timeScale_);
    gameTime_ += frameTime_;

    stepAccumulator_ += frameTime_;
    // A small tolerance so sixty frames of 1/60 s still give fifty steps.
    const double epsilon = 1e-7;
    int steps = 0;
    while (stepAccumulator_ + epsilon >= stepLength_ && steps < maxStepsPerFrame_) {
        stepAccumulator_ -= stepLength_;
        ++steps;
    }
    if (steps == maxStepsPerFrame_)
        stepAccumulator_ = std::min(stepAccumulator_, double(stepLength_));
    if (stepAccumulator_ < 0.0) stepAccumulator_ = 0.0;
    return steps;
}

}  // namespace ember
