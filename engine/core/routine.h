#pragma once
// Waiting routines: C++20 coroutines that belong to a behaviour and are
// resumed by the world once per frame, after the timed calls.
//
//   Routine Hud::blink() {
//       for (;;) {
//           label->setVisible(!label->visible());
//           co_await WaitSeconds{0.5};
//       }
//   }
//   startRoutine(blink());
//
// A routine stops when its behaviour is destroyed or its object is
// deactivated; a routine may co_await another Routine, which runs nested.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/block_pool.h"

namespace ember {

// The state of one running top-level routine, shared by its nested frames.
// Kept to 24 bytes, so a running routine fits one cache line.
struct RoutineState {
    // A wait on a Completion is a wait until it is done.
    enum class Wait : uint8_t { none, frame, scaled, real, until };
    RoutineState() = default;
    RoutineState(const RoutineState&) = delete;
    RoutineState& operator=(const RoutineState&) = delete;
    ~RoutineState() { clearCondition(); }

    Wait wait = Wait::none;
    // An exception escaped a frame: the whole routine ends, callers too.
    bool failed = false;
    bool done = false;
    bool ownsCondition = false;
    // The frame the wait began in, its low 32 bits: no wait ends in the
    // frame it began in (a wait of 2^32 frames would be one frame longer).
    uint32_t frame = 0;
    union {
        double until = 0.0;  // a wait on the clock ends then
        // A wait until: the awaiter's own, in the waiting frame, or one
        // this state owns.
        const std::function<bool()>* condition;
    };
    std::coroutine_handle<> current;

    bool waitBeganIn(unsigned long long frameCount) const { return uint32_t(frameCount) == frame; }
    void setCondition(const std::function<bool()>* c, bool owned) {
        clearCondition();
        condition = c;
        ownsCondition = owned;
    }
    void clearCondition() {
        if (ownsCondition) delete condition;
        ownsCondition = false;
        until = 0.0;
    }
};

class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;

        // Frames come from the small pools. The frame's size goes in front
        // of it, so freeing does not rest on the compiler passing it back.
        static void* operator new(std::size_t size) {
            auto* block = static_cast<std::byte*>(smallAllocate(size + kFrameHeader));
            *reinterpret_cast<std::size_t*>(block) = size + kFrameHeader;
            return block + kFrameHeader;
        }
        static void operator delete(void* frame) noexcept {
            auto* block = static_cast<std::byte*>(frame) - kFrameHeader;
            smallRelease(block, *reinterpret_cast<std::size_t*>(block));
        }
        static constexpr std::size_t kFrameHeader = BlockPool::kGrain;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    bool valid() const { return bool(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Nested: the awaiting routine suspends until this one finishes.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        handle_.promise().state = parent.promise().state;
        handle_.promise().continuation = parent;
        parent.promise().state->current = handle_;
        parent.promise().state->wait = RoutineState::Wait::none;
        return handle_;
    }
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

// Tells the waits what time it is; the world calls it before resuming.
void setRoutineClock(double gameTime, double realTime, unsigned long long frame);

// Awaitables. Each records in the routine's state what it waits for.
struct WaitSeconds {  // scaled game time
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {  // real time, runs on at time scale 0
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

// Something that completes later (a download, a scene load). The producer
// keeps the Completion and calls finish(); routines co_await it.
class Completion {
  public:
    Completion() : done_(std::make_shared<bool>(false)) {}
    void finish() { *done_ = true; }
    bool done() const { return *done_; }

    bool await_ready() const noexcept { return *done_; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}

  private:
    std::shared_ptr<bool> done_;
};

}  // namespace ember
