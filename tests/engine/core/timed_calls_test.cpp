// Timed calls by name, in scaled time.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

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

// A due call that cancels calls of its own and another behaviour's, some
// due in the same run and some later, and asks for new ones meanwhile.
TEST_F(TimedCallTest, ADueCallMayCancelCallsDueInTheSameRun) {
    Beacon& other = world.create("Other").add<Beacon>();
    struct Canceller : BehaviourOf<Canceller> {
        Beacon* a = nullptr;
        Beacon* b = nullptr;
        Canceller() { expose("Cut", &Canceller::Cut); }
        void Cut() {
            a->cancelInvoke("Blink");  // due later in this same run
            b->cancelInvoke();         // every call of the other one
            a->invoke("Beep", 0.0);    // asked for during the run: next run
        }
    };
    auto& cut = world.create("Cutter").add<Canceller>();
    cut.a = &beacon;
    cut.b = &other;
    cut.invoke("Cut", 0.1);
    beacon.invoke("Blink", 0.1);  // same due time, asked for after Cut
    beacon.invokeRepeating("Blink", 0.3, 0.1);
    other.invokeRepeating("Blink", 0.1, 0.1);
    other.invoke("Beep", 5.0);
    driver.runFrames(1);
    EXPECT_TRUE(beacon.blinks.empty());
    EXPECT_TRUE(other.blinks.empty());
    EXPECT_FALSE(other.isInvoking());
    EXPECT_EQ(beacon.beeps, 0);
    EXPECT_TRUE(beacon.isInvoking("Beep"));
    driver.runFrames(10);
    EXPECT_EQ(beacon.beeps, 1);
    EXPECT_TRUE(beacon.blinks.empty());
    EXPECT_EQ(other.beeps, 0);
    EXPECT_EQ(world.timedCalls().size(), 0u);
}

// Many behaviours with many calls; cancelling some by name and dropping a
// few behaviours leaves exactly the rest, in due order.
TEST_F(TimedCallTest, CancellingAmongManyLeavesTheRestInOrder) {
    std::vector<Beacon*> beacons;
    for (int i = 0; i < 50; ++i) beacons.push_back(&world.create("B").add<Beacon>());
    for (int i = 0; i < 50; ++i) {
        beacons[size_t(i)]->invoke("Beep", 0.1 * (i % 7 + 1));
        beacons[size_t(i)]->invoke("Blink", 0.1 * (i % 5 + 1));
    }
    for (int i = 0; i < 50; i += 3) beacons[size_t(i)]->cancelInvoke("Beep");
    for (int i = 1; i < 50; i += 10) world.destroy(beacons[size_t(i)]->object());
    driver.runFrames(10);
    for (int i = 0; i < 50; ++i) {
        if (i % 10 == 1) continue;
        EXPECT_EQ(beacons[size_t(i)]->beeps, i % 3 == 0 ? 0 : 1) << i;
        ASSERT_EQ(beacons[size_t(i)]->blinks.size(), 1u) << i;
        EXPECT_EQ(beacons[size_t(i)]->blinks[0], uint64_t(i % 5 + 1)) << i;
    }
    EXPECT_EQ(world.timedCalls().size(), 0u);
}

// Enough calls for the heap to span several of its blocks, with many ties,
// and enough cancelled for it to be rebuilt: each call runs in its frame,
// ties in the order they were asked for.
TEST_F(TimedCallTest, ManyCallsRunInDueOrderThroughARebuiltHeap) {
    struct Note : BehaviourOf<Note> {
        Note() { expose("Note", &Note::Record); }
        void Record() { log->push_back({time().frameCount(), id}); }
        std::vector<std::pair<uint64_t, int>>* log = nullptr;
        int id = 0;
    };
    std::vector<std::pair<uint64_t, int>> log;
    std::vector<Note*> notes;
    for (int i = 0; i < 300; ++i) {
        Note& n = world.create("Note").add<Note>();
        n.log = &log;
        n.id = i;
        notes.push_back(&n);
    }
    struct Request {
        uint64_t frame;
        int id;
    };
    std::vector<Request> asked;
    auto ask = [&](int id, int k) {
        const uint64_t frame = uint64_t((id * 7919 + k * 31) % 13 + 1);
        notes[size_t(id)]->invoke("Note", 0.1 * double(frame));
        asked.push_back({frame, id});
    };
    for (int k = 0; k < 10; ++k)
        for (int id = 0; id < 300; ++id) ask(id, k);
    // Two thirds cancelled: more stale keys than live ones, so the next
    // request rebuilds the heap.
    for (int id = 0; id < 300; ++id)
        if (id % 3 != 0) notes[size_t(id)]->cancelInvoke("Note");
    std::erase_if(asked, [](const Request& r) { return r.id % 3 != 0; });
    for (int id = 1; id < 300; id += 30) ask(id, 99);
    std::stable_sort(asked.begin(), asked.end(),
                     [](const Request& a, const Request& b) { return a.frame < b.frame; });
    driver.runFrames(14);
    ASSERT_EQ(log.size(), asked.size());
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].first, asked[i].frame) << i;
        EXPECT_EQ(log[i].second, asked[i].id) << i;
    }
    EXPECT_EQ(world.timedCalls().size(), 0u);
}

}  // namespace
}  // namespace ember::testing
