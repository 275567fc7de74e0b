// The core loop under load: one headless World frame with many behaviours
// and many waiting timed calls, and the whole life of such a world (build,
// one frame, teardown). Both are run at 1,000, 10,000 and 100,000
// behaviours and reported per behaviour, so a cost that grows faster than
// the work shows as a per-behaviour figure that climbs with N.
// BM_WorldLifetimeTurns takes turns between one big world and as many
// small ones, so that both per-behaviour figures share the host's drift.
// GCC pairs the replaced new below with the library's delete and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"

// Every allocation of the process is counted, so a steady frame can show
// that it allocates nothing. The deletes are replaced too, so the compiler
// sees each new paired with its own delete.
namespace {
std::atomic<long long> allocations{0};
}
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace ember;

constexpr int kPendingPerBehaviour = 10;  // waiting timed calls per behaviour in a frame
constexpr int kDuePerFrame = 4;           // repeating calls that fall due every frame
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
        owners.reserve(size_t(behaviours));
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
    const long long allocationsBefore = allocations.load();
    for (auto _ : state) level.world.frame();
    state.counters["allocs_per_frame"] =
        double(allocations.load() - allocationsBefore) / double(state.iterations());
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

// N behaviours with a small onUpdate and 10 waiting timed calls each.
void BM_Frame(benchmark::State& state) {
    const int n = int(state.range(0));
    runLevel<Drifter>(state, n, n * kPendingPerBehaviour, kDuePerFrame);
}

// 1,000 behaviours, no timed calls.
void BM_FrameBehavioursOnly(benchmark::State& state) {
    runLevel<Drifter>(state, 1000, 0, 0);
}

// The same timed calls, held by a few idle behaviours; the argument is the
// number of waiting calls, so the cost of the waiting ones shows against 0.
void BM_FrameTimedCallsOnly(benchmark::State& state) {
    runLevel<Holder>(state, 10, int(state.range(0)), kDuePerFrame);
}

// A behaviour with a routine that waits far into the future and a few
// timed calls, one repeating, none of which falls due here.
class Waiter : public BehaviourOf<Waiter> {
  public:
    Waiter() {
        expose("Later", &Waiter::Later);
        expose("Again", &Waiter::Later);
    }
    void onCreate() override {
        invoke("Later", kFarAway);
        invoke("Later", kFarAway + 1.0);
        invokeRepeating("Again", kFarAway, 1.0);
        startRoutine(wait());
    }
    void Later() {}

  private:
    Routine wait() { co_await WaitSeconds{kFarAway}; }
};

// Builds a world of N such behaviours (each on its own object, half of them
// under a parent) and runs one frame; the caller tears it down.
bool buildAndRun(World& world, int n) {
    TestDriver driver(world);
    driver.setFrameTime(kFrame);
    SceneObject* parent = nullptr;
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0) parent = nullptr;
        SceneObject& o = world.create("Waiter", parent);
        o.add<Waiter>();
        parent = &o;
    }
    driver.runFrames(1);
    return world.timedCalls().size() == size_t(n) * 3 && world.routineCount() == size_t(n);
}

// Build a world of N such behaviours, run one frame, tear the world down.
void BM_WorldLifetime(benchmark::State& state) {
    const int n = int(state.range(0));
    Log::setQuiet(true);
    for (auto _ : state) {
        World world;
        if (!buildAndRun(world, n)) state.SkipWithError("timed calls or routines went missing");
    }
    state.counters["per_behaviour"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One thread that runs the jobs it is handed, one at a time, while the
// caller waits. The pools are per thread, so each size of world keeps its
// own, as it would running alone: a small world made on the big one's
// thread would take its blocks from the big one's cold queue. Both workers
// run on one core, so that neither gets a faster or quieter one.
class Worker {
  public:
    explicit Worker(int cpu)
        : thread_([this, cpu] {
              if (cpu >= 0) {
                  cpu_set_t set;
                  CPU_ZERO(&set);
                  CPU_SET(cpu, &set);
                  pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
              }
              loop();
          }) {}
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void run(std::function<void()> job) {
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = std::move(job);
        wake_.notify_all();
        wake_.wait(lock, [&] { return !job_; });
    }

  private:
    void loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || job_; });
            if (quit_) return;
            job_();
            job_ = nullptr;
            wake_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> job_;
    bool quit_ = false;
    std::thread thread_;
};

struct Phases {
    double build = 0, teardown = 0;  // seconds: build and one frame; the world's end
};

// The calling thread's CPU time in seconds: time the thread waited while
// another process of the machine had its core does not count.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// `worlds` lifetimes of n behaviours, timed by phase.
Phases liveWorlds(int n, int worlds, bool& ok) {
    Phases p;
    for (int i = 0; i < worlds; ++i) {
        std::optional<World> world(std::in_place);
        const double start = threadSeconds();
        ok = buildAndRun(*world, n) && ok;
        const double built = threadSeconds();
        world.reset();
        const double gone = threadSeconds();
        p.build += built - start;
        p.teardown += gone - built;
    }
    return p;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// The world's lifetime at two sizes in turns: half of the small worlds,
// one big world, the other half, where the small ones make as many
// behaviours as the big one; each size on its own thread. The host's drift
// then moves both figures alike, and the ratio of their per-behaviour costs
// is taken within each turn.
void BM_WorldLifetimeTurns(benchmark::State& state) {
    const int big = int(state.range(0));
    const int small = int(state.range(1));
    const int smallWorlds = std::max(2, big / small) / 2 * 2;
    Log::setQuiet(true);
    const int cpu = sched_getcpu();
    Worker bigThread(cpu), smallThread(cpu);
    bool ok = true;
    // Each thread's pool and the method tables are set up before the turns.
    bigThread.run([&] { liveWorlds(big, 1, ok); });
    smallThread.run([&] { liveWorlds(small, smallWorlds, ok); });
    std::vector<double> bigCost, smallCost, ratios, bigBuild, bigEnd, smallBuild, smallEnd;
    for (auto _ : state) {
        Phases b, s1, s2;
        smallThread.run([&] { s1 = liveWorlds(small, smallWorlds / 2, ok); });
        bigThread.run([&] { b = liveWorlds(big, 1, ok); });
        smallThread.run([&] { s2 = liveWorlds(small, smallWorlds / 2, ok); });
        const Phases s{s1.build + s2.build, s1.teardown + s2.teardown};
        const double perBig = 1e9 / double(big), perSmall = 1e9 / double(small) / smallWorlds;
        bigCost.push_back((b.build + b.teardown) * perBig);
        smallCost.push_back((s.build + s.teardown) * perSmall);
        ratios.push_back(bigCost.back() / smallCost.back());
        bigBuild.push_back(b.build * perBig);
        bigEnd.push_back(b.teardown * perBig);
        smallBuild.push_back(s.build * perSmall);
        smallEnd.push_back(s.teardown * perSmall);
        state.SetIterationTime(b.build + b.teardown + s.build + s.teardown);
    }
    if (!ok) state.SkipWithError("timed calls or routines went missing");
    // Medians over the turns, in ns per behaviour.
    state.counters["big_ns"] = median(bigCost);
    state.counters["small_ns"] = median(smallCost);
    state.counters["big_build_ns"] = median(bigBuild);
    state.counters["big_end_ns"] = median(bigEnd);
    state.counters["small_build_ns"] = median(smallBuild);
    state.counters["small_end_ns"] = median(smallEnd);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameBehavioursOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTimedCallsOnly)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldLifetime)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
// 100,000 against 1,000, twenty turns (about two seconds).
BENCHMARK(BM_WorldLifetimeTurns)
    ->Args({100000, 1000})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
