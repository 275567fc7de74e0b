// Waiting routines: what each wait waits for, at time scale 1 and 0, and how
// routines end with their behaviour.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"

namespace ember::testing {
namespace {

// Sets a flag when the routine's frame is destroyed, so tests can see that a
// stopped routine was cleaned up and not merely forgotten.
struct FrameGuard {
    // Points at a flag owned by the test, which must outlive the routine's frame because the
    // destructor writes through it.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

class Runner : public BehaviourOf<Runner> {
  public:
    std::vector<std::string> events;
    // Work to do inside the next onUpdate, for tests that must start a routine in the middle of a
    // frame.
    std::function<void(Runner&)> onUpdateDo;
    void onUpdate() override {
        // The function is taken out before it is called, so it runs once and may set a new one
        // while it runs.
        if (onUpdateDo) std::exchange(onUpdateDo, nullptr)(*this);
    }
    // Adds the frame number to each event; 0 means that no frame has run yet.
    void mark(std::string what) {
        events.push_back(what + "@" + std::to_string(time().frameCount()));
    }
};

struct RoutineTest : ::testing::Test {
    World world;
    TestDriver driver{world};
    Runner& runner = world.create("Runner").add<Runner>();
    // With frames of 0.1 seconds a wait of 0.3 ends in the third frame, which is how the expected
    // frame numbers are worked out.
    void SetUp() override { driver.setFrameTime(0.1); }
};

Routine waitScaled(Runner& r, double seconds) {
    r.mark("begin");
    co_await WaitSeconds{seconds};
    r.mark("scaled");
}

Routine waitReal(Runner& r, double seconds) {
    r.mark("begin");
    co_await WaitRealSeconds{seconds};
    r.mark("real");
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroAndRealWaitsGoOn) {
    runner.startRoutine(waitScaled(runner, 0.3));
    runner.startRoutine(waitReal(runner, 0.3));
    world.time().setTimeScale(0.f);
    driver.runFrames(10);
    // Both routines reach their first wait inside startRoutine, hence frame 0. Only the real wait
    // ends while the scale is 0.
    EXPECT_EQ(runner.events, (std::vector<std::string>{"begin@0", "begin@0", "real@3"}));
    world.time().setTimeScale(1.f);
    driver.runFrames(3);
    // The ten frozen frames count for nothing: the full 0.3 seconds pass in frames 11 to 13.
    EXPECT_EQ(runner.events.back(), "scaled@13");
    EXPECT_EQ(world.routineCount(), 0u);
}

Routine frameByFrame(Runner& r) {
    for (int i = 0; i < 3; ++i) {
        co_await NextFrame{};
        r.mark("tick");
    }
}

TEST_F(RoutineTest, NextFrameResumesInEachFollowingFrame) {
    driver.runFrames(2);
    runner.startRoutine(frameByFrame(runner));
    // Started after frame 2, the routine first ticks in frame 3; the last two frames show that it
    // has ended.
    driver.runFrames(5);
    EXPECT_EQ(runner.events, (std::vector<std::string>{"tick@3", "tick@4", "tick@5"}));
}

// The routine keeps a reference to the flag, so the caller's variable must live as long as the
// wait.
Routine untilFlag(Runner& r, const bool& flag) {
    co_await WaitUntil{[&flag] { return flag; }};
    r.mark("flag");
}

// Takes its own copy of the completion; finishing the caller's object still ends the wait.
Routine untilDone(Runner& r, Completion done) {
    co_await done;
    r.mark("completed");
}

TEST_F(RoutineTest, ConditionsAndCompletionsAreCheckedOncePerFrame) {
    bool flag = false;
    Completion download;
    runner.startRoutine(untilFlag(runner, flag));
    runner.startRoutine(untilDone(runner, download));
    world.time().setTimeScale(0.f);  // neither waits on the clock
    driver.runFrames(3);
    flag = true;
    download.finish();
    driver.runFrames(1);
    EXPECT_EQ(runner.events, (std::vector<std::string>{"flag@4", "completed@4"}));
}

// Taken by reference, unlike in untilDone, so that a test can destroy the very object being
// awaited.
Routine untilDoneThere(Runner& r, Completion& done) {
    co_await done;
    r.mark("completed");
}

// The wait keeps what it checks: the awaited object may go first, and a
// routine ended mid-wait lets go of it (the sanitizer build sees a leak).
TEST_F(RoutineTest, ACompletionWaitOutlivesTheAwaitedObjectAndEndsWithItsOwner) {
    Completion producer;
    // A copy of producer: finishing producer later must end a wait that began on this copy.
    auto awaited = std::make_unique<Completion>(producer);
    runner.startRoutine(untilDoneThere(runner, *awaited));
    Runner& other = world.create("Other").add<Runner>();
    bool flag = false;
    Completion never;
    other.startRoutine(untilDone(other, never));
    other.startRoutine(untilFlag(other, flag));
    driver.runFrames(2);
    awaited.reset();
    world.destroy(other);
    driver.runFrames(1);
    // Both routines of the destroyed behaviour are gone, and the one whose awaited object was
    // deleted is still waiting.
    EXPECT_EQ(world.routineCount(), 1u);
    producer.finish();
    driver.runFrames(1);
    EXPECT_EQ(runner.events, (std::vector<std::string>{"completed@4"}));
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, AWaitThatIsAlreadySatisfiedDoesNotSuspend) {
    bool flag = true;
    Completion done;
    done.finish();
    runner.startRoutine(untilFlag(runner, flag));
    runner.startRoutine(untilDone(runner, done));
    // No frame has run, so both routines went straight through their waits inside startRoutine.
    EXPECT_EQ(runner.events, (std::vector<std::string>{"flag@0", "completed@0"}));
}

TEST_F(RoutineTest, AZeroSecondWaitResumesInTheNextFrame) {
    // Started in onUpdate, before this frame's routines resume.
    runner.onUpdateDo = [](Runner& r) { r.startRoutine(waitScaled(r, 0.0)); };
    driver.runFrames(2);
    // Even a wait of zero seconds gives up the rest of the frame; "scaled@1" would mean it resumed
    // in the frame it began.
    EXPECT_EQ(runner.events, (std::vector<std::string>{"begin@1", "scaled@2"}));
}

Routine inner(Runner& r) {
    r.mark("inner.begin");
    co_await WaitSeconds{0.2};
    r.mark("inner.end");
}

Routine outer(Runner& r) {
    r.mark("outer.begin");
    co_await inner(r);
    r.mark("outer.after");
    co_await inner(r);
    r.mark("outer.end");
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndBeforeTheCallerGoesOn) {
    runner.startRoutine(outer(runner));
    driver.runFrames(5);
    // Each inner wait of 0.2 seconds takes two frames. The caller goes on in the same frame its
    // inner routine ends, so the second inner begins in frame 2 and ends in frame 4.
    EXPECT_EQ(runner.events, (std::vector<std::string>{
                                 "outer.begin@0", "inner.begin@0", "inner.end@2", "outer.after@2",
                                 "inner.begin@2", "inner.end@4", "outer.end@4"}));
    EXPECT_EQ(world.routineCount(), 0u);
}

Routine guarded(Runner& r, bool* destroyed) {
    // The guard sits in the outer frame while the wait is in the nested one, so the flag shows
    // that the whole chain was freed.
    FrameGuard guard{destroyed};
    co_await inner(r);
    r.mark("never");
}

TEST_F(RoutineTest, ARoutineEndsWhenItsBehaviourIsDestroyedMidWait) {
    bool destroyed = false;
    runner.startRoutine(guarded(runner, &destroyed));
    Ref<Runner> ref = &runner;
    driver.runFrames(1);
    world.destroy(runner);
    driver.runFrames(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(world.routineCount(), 0u);
    // Further frames would resume the freed routine if something still held on to it.
    driver.runFrames(5);
}

TEST_F(RoutineTest, ARoutineEndsWhenItsObjectIsDeactivatedAndDoesNotComeBack) {
    bool destroyed = false;
    runner.startRoutine(guarded(runner, &destroyed));
    runner.object().setActive(false);
    // No frame has run since setActive, so the routine must be freed within that call and not at
    // the next update.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(world.routineCount(), 0u);
    runner.object().setActive(true);
    driver.runFrames(5);
    // A surviving routine would have added "inner.end" during these five frames.
    EXPECT_EQ(runner.events, (std::vector<std::string>{"inner.begin@0"}));
}

TEST_F(RoutineTest, ARoutineIsNotStartedOnAnInactiveObject) {
    LogCapture log;
    runner.object().setActive(false);
    runner.startRoutine(waitScaled(runner, 0.1));
    // Not even the part before the first wait may run, or "begin" would be here.
    EXPECT_TRUE(runner.events.empty());
    EXPECT_TRUE(log.contains("inactive"));
}

Routine stopsItself(Runner& r) {
    r.mark("begin");
    co_await NextFrame{};
    // Called from inside a running routine, so the current frame cannot be freed until it next
    // suspends.
    r.stopAllRoutines();
    r.mark("after stop");  // runs on to the next wait, then ends
    co_await NextFrame{};
    r.mark("never");
}

TEST_F(RoutineTest, ARoutineMayStopItsOwnBehavioursRoutines) {
    runner.startRoutine(stopsItself(runner));
    runner.startRoutine(waitScaled(runner, 0.5));
    driver.runFrames(10);
    // The second routine would have added "scaled@5" had it outlived the stop in frame 1.
    EXPECT_EQ(runner.events, (std::vector<std::string>{"begin@0", "begin@0", "after stop@1"}));
    EXPECT_EQ(world.routineCount(), 0u);
}

Routine throws(Runner& r) {
    co_await NextFrame{};
    r.mark("throwing");
    throw std::runtime_error("rotor jammed");
}

Routine callsThrower(Runner& r) {
    // The exception leaves the awaited routine here and ends this one too, so the next line is not
    // reached.
    co_await throws(r);
    r.mark("never");
}

TEST_F(RoutineTest, AnExceptionEndsTheWholeRoutineWithALogLine) {
    LogCapture log;
    runner.startRoutine(callsThrower(runner));
    driver.runFrames(3);
    // The exception does not escape from runFrames; it ends up as a log line.
    EXPECT_EQ(runner.events, (std::vector<std::string>{"throwing@1"}));
    EXPECT_TRUE(log.contains("rotor jammed"));
    EXPECT_EQ(world.routineCount(), 0u);
}

Routine startsAnother(Runner& r) {
    r.mark("first");
    // The new routine runs to its first wait while this one is still in its own first step, so the
    // two are nested when they start.
    r.startRoutine(stopsItself(r));
    co_await NextFrame{};
    r.mark("first.resumed");
}

TEST_F(RoutineTest, ARoutineStartedByARoutineThatStopsAllDoesNotFreeTheRunningOne) {
    runner.startRoutine(startsAnother(runner));
    driver.runFrames(3);
    // stopsItself stopped every routine of the behaviour in frame 1,
    // first.resumed included or not, but nothing crashed or leaked.
    EXPECT_EQ(world.routineCount(), 0u);
}

}  // namespace
}  // namespace ember::testing
