/*
 * Turns each co_await into a record in the shared RoutineState: what is waited for, since which
 * frame, and which coroutine to resume. setRoutineClock must run on the same thread before a
 * resume, because the waits read that clock. A nested routine that finishes hands control straight
 * back to its caller.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/log.h"

namespace ember {
namespace {

// Set by the runner while it resumes a routine, so waits can read the clock.
struct Clock {
    double gameTime = 0.0;
    double realTime = 0.0;
    unsigned long long frame = 0;
};
thread_local Clock clockNow;

RoutineState& stateOf(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState& s = *h.promise().state;
    // With nesting, the innermost waiting coroutine is the one to resume, not the top-level one.
    // An owned condition is freed here, before the new wait overwrites the union that holds it.
    s.current = h;
    s.clearCondition();
    s.frame = uint32_t(clockNow.frame);
    return s;
}

}  // namespace

void setRoutineClock(double gameTime, double realTime, unsigned long long frame) {
    clockNow = {gameTime, realTime, frame};
}

// Returning the continuation resumes the caller at once, in the same frame. After a failure the
// callers are not resumed: done is set, and the no-op handle gives control back to whoever resumed
// the routine.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation && !(p.state && p.state->failed)) {
        p.state->current = p.continuation;
        return p.continuation;
    }
    if (p.state) p.state->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Must be set before the final suspend, where FinalAwaiter reads it to skip the callers.
    if (state) state->failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        logError("routine stopped by an exception: ", e.what());
    } catch (...) {
        logError("routine stopped by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState& s = stateOf(h);
    s.wait = RoutineState::Wait::scaled;
    // At game time 10.0 a wait of 0.5 seconds stores 10.5.
    s.until = clockNow.gameTime + seconds;
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState& s = stateOf(h);
    s.wait = RoutineState::Wait::real;
    s.until = clockNow.realTime + seconds;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState& s = stateOf(h);
    s.wait = RoutineState::Wait::frame;
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState& s = stateOf(h);
    s.wait = RoutineState::Wait::until;
    // This awaiter lives in the waiting frame until the wait is over.
    s.setCondition(&condition, false);
}

void Completion::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState& s = stateOf(h);
    // The state owns this function and deletes it at the next clearCondition or in its own
    // destructor.
    s.wait = RoutineState::Wait::until;
    // The Completion may go before the wait ends; its flag stays with it.
    s.setCondition(new std::function<bool()>([done = done_] { return *done; }), true);
}

}  // namespace ember
