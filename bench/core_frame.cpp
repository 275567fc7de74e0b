// One headless World frame with many behaviours and many waiting timed
// calls, the load a busy level puts on the core loop. The mixed case is the
// one to watch; the split cases show which half the time goes to.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"

namespace {

using namespace ember;

constexpr int kBehaviours = 1000;
constexpr int kPendingCalls = 10000;
constexpr int kDuePerFrame = 4;  // repeating calls that fall due every frame
constexpr double kFrame = 1.0 / 60.0;
constexpr double kFarAway = 1e6;  // seconds: these calls never fall due here

// A small piece of per-frame game logic: drift the object and keep a count.
class Drifter : public BehaviourOf<Drifter> {
  public:
    Drifter() {
        expose("Tick", &Drifter::Tick);
        expose("Later", &Drifter::Later);
    }
    void onUpdate() override {
        const float dt = time().frameTime();
        phase_ += dt;
        object().setLocalPosition(object().localPosition() + Vec3(std::sin(phase_), 0.f, 1.f) * dt);
    }
    void Tick() { ++ticks; }
    void Later() { ++ticks; }
    int ticks = 0;

  private:
    float phase_ = 0.f;
};

// Holds timed calls and does nothing per frame, so the timed-call half can
// be measured without the behaviour half.
class Holder : public BehaviourOf<Holder> {
  public:
    Holder() {
        expose("Tick", &Holder::Tick);
        expose("Later", &Holder::Later);
    }
    void Tick() { ++ticks; }
    void Later() { ++ticks; }
    int ticks = 0;
};

template <class B>
struct Level {
    World world;
    TestDriver driver{world};
    std::vector<B*> owners;

    Level(int behaviours, int pendingCalls, int duePerFrame) {
        Log::setQuiet(true);
        driver.setFrameTime(kFrame);
        for (int i = 0; i < behaviours; ++i)
            owners.push_back(&world.create("Drifter" + std::to_string(i)).template add<B>());
        // Spread over the owners, at distinct far-off times so the heap is
        // a real heap and not one run of ties.
        for (int i = 0; i < pendingCalls; ++i)
            owners[size_t(i) % owners.size()]->invoke("Later", kFarAway + double(i) * 0.001);
        for (int i = 0; i < duePerFrame; ++i)
            owners[size_t(i) % owners.size()]->invokeRepeating("Tick", 0.0, kFrame);
        driver.runFrames(10);  // everything started, steady state
    }
    int ticks() const {
        int n = 0;
        for (B* b : owners) n += b->ticks;
        return n;
    }
};

template <class B>
void runLevel(benchmark::State& state, int behaviours, int pendingCalls, int duePerFrame) {
    Level<B> level(behaviours, pendingCalls, duePerFrame);
    const int ticksBefore = level.ticks();
    for (auto _ : state) level.world.frame();
    if (level.world.timedCalls().size() != size_t(pendingCalls + duePerFrame))
        state.SkipWithError("timed calls fell due or went missing");
    state.counters["due_calls_per_frame"] =
        double(level.ticks() - ticksBefore) / double(state.iterations());
    if constexpr (std::is_same_v<B, Drifter>) {
        state.SetItemsProcessed(int64_t(state.iterations()) * behaviours);
        state.counters["per_behaviour"] =
            benchmark::Counter(double(behaviours), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
    } else if (pendingCalls > 0) {
        state.counters["per_pending_call"] =
            benchmark::Counter(double(pendingCalls), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    }
}

// The floor: a frame of a world with nothing in it.
void BM_EmptyFrame(benchmark::State& state) {
    World world;
    TestDriver driver(world);
    Log::setQuiet(true);
    driver.setFrameTime(kFrame);
    driver.runFrames(10);
    for (auto _ : state) world.frame();
}

// 1,000 behaviours with a small onUpdate and 10,000 waiting timed calls.
void BM_Frame(benchmark::State& state) {
    runLevel<Drifter>(state, kBehaviours, kPendingCalls, kDuePerFrame);
}

// The same behaviours, no timed calls.
void BM_FrameBehavioursOnly(benchmark::State& state) {
    runLevel<Drifter>(state, kBehaviours, 0, 0);
}

// The same timed calls, held by a few idle behaviours; the argument is the
// number of waiting calls, so the cost of the waiting ones shows against 0.
void BM_FrameTimedCallsOnly(benchmark::State& state) {
    runLevel<Holder>(state, 10, int(state.range(0)), kDuePerFrame);
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameBehavioursOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTimedCallsOnly)->Arg(0)->Arg(kPendingCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
