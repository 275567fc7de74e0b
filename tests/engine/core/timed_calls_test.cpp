// Timed calls by name, in scaled time.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"

namespace ember::testing {
namespace {

class Beacon : public BehaviourOf<Beacon> {
  public:
    Beacon() {
        expose("Blink", &Beacon::Blink);
        expose("Beep", &Beacon::Beep);
        expose("Again", &Beacon::Again);
        expose("StopBlinking", &Beacon::StopBlinking);
    }
    void Blink() { blinks.push_back(time().frameCount()); }
    void Beep() { ++beeps; }
    void Again() {
        ++agains;
        invoke("Again", 0.0);
    }
    void StopBlinking() { cancelInvoke("Blink"); }
    std::vector<uint64_t> blinks;
    int beeps = 0;
    int agains = 0;
};

struct TimedCallTest : ::testing::Test {
    World world;
    TestDriver driver{world};
    Beacon& beacon = world.create("Beacon").add<Beacon>();
    void SetUp() override { driver.setFrameTime(0.1); }
};

TEST_F(TimedCallTest, OnceAfterADelayAndRepeatingOnItsInterval) {
    beacon.invoke("Beep", 0.25);
    beacon.invokeRepeating("Blink", 0.2, 0.3);
    EXPECT_TRUE(beacon.isInvoking("Beep"));
    driver.runFrames(2);
    EXPECT_EQ(beacon.beeps, 0);
    driver.runFrames(1);  // t = 0.3
    EXPECT_EQ(beacon.beeps, 1);
    EXPECT_FALSE(beacon.isInvoking("Beep"));
    driver.runFrames(8);  // t = 1.1: due at 0.2, 0.5, 0.8, 1.1
    EXPECT_EQ(beacon.blinks, (std::vector<uint64_t>{2, 5, 8, 11}));
    EXPECT_TRUE(beacon.isInvoking("Blink"));
    EXPECT_TRUE(beacon.isInvoking());
}

TEST_F(TimedCallTest, CancelByNameLeavesOtherNames) {
    beacon.invokeRepeating("Blink", 0.1, 0.1);
    beacon.invoke("Beep", 0.5);
    driver.runFrames(2);
    beacon.cancelInvoke("Blink");
    EXPECT_FALSE(beacon.isInvoking("Blink"));
    EXPECT_TRUE(beacon.isInvoking("Beep"));
    driver.runFrames(5);
    EXPECT_EQ(beacon.blinks.size(), 2u);
    EXPECT_EQ(beacon.beeps, 1);
    beacon.invokeRepeating("Blink", 0.1, 0.1);
    beacon.cancelInvoke();
    EXPECT_FALSE(beacon.isInvoking());
}

TEST_F(TimedCallTest, ARepeatingCallMayCancelItself) {
    beacon.invokeRepeating("Blink", 0.1, 0.1);
    beacon.invoke("StopBlinking", 0.25);
    driver.runFrames(10);
    EXPECT_EQ(beacon.blinks.size(), 2u);
    EXPECT_FALSE(beacon.isInvoking());
}

TEST_F(TimedCallTest, TimeScaleZeroFreezesThem) {
    beacon.invoke("Beep", 0.15);
    world.time().setTimeScale(0.f);
    driver.runFrames(50);
    EXPECT_EQ(beacon.beeps, 0);
    EXPECT_TRUE(beacon.isInvoking("Beep"));
    world.time().setTimeScale(1.f);
    driver.runFrames(2);
    EXPECT_EQ(beacon.beeps, 1);
}

TEST_F(TimedCallTest, ACallRequestedByACallWaitsForTheNextFrame) {
    beacon.invoke("Again", 0.0);
    driver.runFrames(3);
    EXPECT_EQ(beacon.agains, 3);
}

TEST_F(TimedCallTest, CallsOfADestroyedBehaviourAreDroppedWithALogLine) {
    beacon.invoke("Beep", 0.5);
    world.destroy(beacon.object());
    LogCapture log;
    driver.runFrames(10);
    EXPECT_TRUE(log.contains("'Beep'"));
    EXPECT_EQ(world.timedCalls().size(), 0u);
}

TEST_F(TimedCallTest, UnknownMethodIsRefusedWithAWarning) {
    LogCapture log;
    beacon.invoke("Launch", 0.1);
    EXPECT_FALSE(beacon.isInvoking("Launch"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::warning);
}

TEST_F(TimedCallTest, CancelledCallsDoNotPileUp) {
    for (int i = 0; i < 1000; ++i) {
        beacon.invoke("Beep", 1000.0);
        beacon.cancelInvoke("Beep");
    }
    EXPECT_EQ(world.timedCalls().size(), 0u);
}

}  // namespace
}  // namespace ember::testing
