// The clock: fixed steps owed per frame, time scale, the clamp on steps.
#include "engine/core/time.h"

#include <gtest/gtest.h>

namespace ember::testing {
namespace {

// Feeds a clock with frame lengths and checks how many fixed steps of 0.02 s each advance reports
// as owed. Time too short for a step carries over to later frames, so this helper sums the steps
// over a run of frames.
int stepsOver(Time& time, int frames, double frameSeconds) {
    int steps = 0;
    for (int i = 0; i < frames; ++i) steps += time.advance(frameSeconds);
    return steps;
}

TEST(Time, SixtyFramesOfASixtiethGiveFiftySteps) {
    Time time;
    EXPECT_EQ(time.stepLength(), 0.02f);
    // Sixty frames make one second, which holds 1 / 0.02 = 50 steps, so some frames owe no step at
    // all.
    EXPECT_EQ(stepsOver(time, 60, 1.0 / 60.0), 50);
    EXPECT_NEAR(time.gameTime(), 1.0, 1e-5);
    EXPECT_NEAR(time.realTime(), 1.0, 1e-5);
    EXPECT_EQ(time.frameCount(), 60u);
    // And it goes on without drift.
    EXPECT_EQ(stepsOver(time, 600, 1.0 / 60.0), 500);
}

TEST(Time, EachFrameOfAFiftiethOwesExactlyOneStep) {
    Time time;
    // Checked frame by frame, as a rounding error could give a 0 followed by a 2 and still leave
    // the total right.
    for (int i = 0; i < 500; ++i) ASSERT_EQ(time.advance(0.02), 1) << "frame " << i;
}

TEST(Time, TimeScaleZeroFreezesGameTimeAndStepsButNotRealTime) {
    Time time;
    time.setTimeScale(0.f);
    EXPECT_EQ(stepsOver(time, 30, 0.1), 0);
    EXPECT_EQ(time.gameTime(), 0.0);
    EXPECT_EQ(time.frameTime(), 0.f);
    EXPECT_NEAR(time.realTime(), 3.0, 1e-9);
    EXPECT_NEAR(time.unscaledFrameTime(), 0.1f, 1e-7);
    time.setTimeScale(0.5f);
    // At half scale 0.04 s is 0.02 s of game time, one step per frame.
    EXPECT_EQ(stepsOver(time, 10, 0.04), 10);
}

TEST(Time, StepsPerFrameAreClampedAndTheBacklogIsDropped) {
    Time time;
    time.setMaxStepsPerFrame(3);
    // 0.2 s owes ten steps, of which the limit lets three through.
    EXPECT_EQ(time.advance(0.2), 3);
    EXPECT_LE(time.advance(0.02), 2);  // not the 7 left owed
    EXPECT_EQ(stepsOver(time, 100, 0.02), 100);
    // A frame longer than the longest accepted is cut.
    time.setMaxStepsPerFrame(100);
    time.setMaxFrameTime(0.1f);
    const double before = time.gameTime();
    // The 5 s count as 0.1 s, which holds five steps.
    EXPECT_EQ(time.advance(5.0), 5);
    EXPECT_NEAR(time.gameTime() - before, 0.1, 1e-6);
}

TEST(Time, NegativeOrBrokenFrameTimesCountAsZero) {
    Time time;
    EXPECT_EQ(time.advance(-1.0), 0);
    EXPECT_EQ(time.advance(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(time.realTime(), 0.0);
    EXPECT_EQ(time.gameTime(), 0.0);
}

TEST(Time, FrameTimeReadsTheStepLengthDuringAStep) {
    Time time;
    time.advance(0.05);
    EXPECT_NEAR(time.frameTime(), 0.05f, 1e-7);
    time.beginFixedStep();
    EXPECT_EQ(time.frameTime(), 0.02f);
    time.endFixedStep();
}

}  // namespace
}  // namespace ember::testing
