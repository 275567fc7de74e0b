/*
 * Steps scale tweens by fixed 0.1 s frames and checks where they stand, when they stop and which
 * clock they follow. The helper's tweens run from 0 to 2 over one second by default, so the scale
 * is twice the factor and each full-speed frame adds 0.2 to it.
 */
#include "tests/engine/ui/ui_fixture.h"

namespace ember::test {
namespace {

class UiTweens : public UiTest {
  protected:
    void SetUp() override { driver.setFrameTime(0.1); }
    ScaleTween& make(const char* name, float duration = 1.f) {
        ScaleTween& t = child(name).add<ScaleTween>();
        t.from = Vec3(0.f);
        t.to = Vec3(2.f);
        t.duration = duration;
        return t;
    }
    static float scaleOf(const ScaleTween& t) { return t.object().localScale().x; }
};

TEST_F(UiTweens, ScaleMovesFromToOverTheDurationThenStops) {
    ScaleTween& t = make("Logo");
    driver.runFrames(5);
    EXPECT_NEAR(scaleOf(t), 1.f, 1e-5f);
    EXPECT_NEAR(t.factor(), 0.5f, 1e-5f);
    // Eleven frames overshoot the one-second end, so the exact 2 below shows the factor is clamped
    // on arrival.
    driver.runFrames(6);
    EXPECT_EQ(scaleOf(t), 2.f);
    EXPECT_FALSE(t.enabled());  // a one-shot switches itself off on arrival

    // Reset and on again plays it again; reverse plays it back.
    t.resetToBeginning();
    // The reset writes the starting scale at once, without a frame, but does not switch the tween
    // back on.
    EXPECT_EQ(scaleOf(t), 0.f);
    t.setEnabled(true);
    driver.runFrames(3);
    EXPECT_NEAR(scaleOf(t), 0.6f, 1e-5f);
    t.playReverse();
    driver.runFrames(1);
    // Reversing starts from where the tween stands: 0.6 less one frame of 0.2.
    EXPECT_NEAR(scaleOf(t), 0.4f, 1e-5f);
}

TEST_F(UiTweens, PausedGameStopsScaledTweensButNotUnscaledOnes) {
    ScaleTween& scaled = make("Scaled");
    ScaleTween& unscaled = make("Unscaled");
    unscaled.useUnscaledTime = true;
    world.time().setTimeScale(0.f);
    driver.runFrames(4);
    EXPECT_EQ(scaleOf(scaled), 0.f);
    EXPECT_NEAR(scaleOf(unscaled), 0.8f, 1e-5f);
    world.time().setTimeScale(0.5f);
    driver.runFrames(2);
    // Two frames at half speed are 0.1 s of game time; the paused frames left nothing to catch up.
    EXPECT_NEAR(scaleOf(scaled), 0.2f, 1e-5f);
}

TEST_F(UiTweens, DisabledAtStartWaitsUntilSwitchedOnThenHonoursItsDelay) {
    ScaleTween& t = make("Splash");
    t.setEnabled(false);
    t.delay = 0.2f;
    driver.runFrames(3);
    EXPECT_EQ(t.factor(), 0.f);
    EXPECT_EQ(scaleOf(t), 1.f);  // untouched while off
    t.setEnabled(true);
    // The 0.2 s delay counts from switching on. The three frames spent off, 0.3 s, would otherwise
    // have used it up.
    driver.runFrames(2);
    EXPECT_EQ(t.factor(), 0.f);
    EXPECT_EQ(scaleOf(t), 0.f);  // shows its start during the delay
    driver.runFrames(1);
    EXPECT_NEAR(t.factor(), 0.1f, 1e-5f);
}

TEST_F(UiTweens, LoopAndPingPongKeepGoing) {
    ScaleTween& loop = make("Loop");
    loop.style = TweenStyle::loop;
    ScaleTween& bounce = make("Bounce");
    bounce.style = TweenStyle::pingPong;
    // At 1.3 s the loop is 0.3 into its second run, while the ping-pong has turned at 1 and come
    // back to 0.7.
    driver.runFrames(13);
    EXPECT_NEAR(loop.factor(), 0.3f, 1e-4f);
    EXPECT_NEAR(bounce.factor(), 0.7f, 1e-4f);
    EXPECT_FALSE(bounce.forward());
    EXPECT_TRUE(loop.enabled() && bounce.enabled());

    // A zero duration leaves no rate to step by, so a single frame has to land on the end value.
    ScaleTween& instant = make("Instant", 0.f);
    driver.runFrames(1);
    EXPECT_EQ(scaleOf(instant), 2.f);
}

}  // namespace
}  // namespace ember::test
