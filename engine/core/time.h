#pragma once
#include <cstdint>

namespace ember {

// The world's clock. Frame time and game time are scaled by the time scale;
// real time is not. At time scale 0 no physics step, timed call or scaled
// wait advances.
class Time {
  public:
    float frameTime() const { return inFixedStep_ ? stepLength_ : frameTime_; }
    float unscaledFrameTime() const { return unscaledFrameTime_; }
    float stepLength() const { return stepLength_; }
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    float timeScale() const { return timeScale_; }
    uint64_t frameCount() const { return frameCount_; }

    void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }
    void setStepLength(float seconds) { stepLength_ = seconds > 0.f ? seconds : stepLength_; }
    // Longest frame the clock accepts; a longer pause (a debugger, a load)
    // is cut so physics does not try to catch up all at once.
    void setMaxFrameTime(float seconds) { maxFrameTime_ = seconds; }
    void setMaxStepsPerFrame(int steps) { maxStepsPerFrame_ = steps < 1 ? 1 : steps; }

    // Called by the world once per frame with the real elapsed seconds.
    // Returns how many fixed steps to run this frame.
    int advance(double realSeconds);
    void beginFixedStep() { inFixedStep_ = true; }
    void endFixedStep() { inFixedStep_ = false; }

  private:
    float frameTime_ = 0.f;
    float unscaledFrameTime_ = 0.f;
    float stepLength_ = 0.02f;
    float timeScale_ = 1.f;
    float maxFrameTime_ = 0.25f;
    int maxStepsPerFrame_ = 8;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    double stepAccumulator_ = 0.0;
    uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace ember
