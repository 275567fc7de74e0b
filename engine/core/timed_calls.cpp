#include "engine/core/timed_calls.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"

namespace ember {

bool TimedCalls::later(const Entry& a, const Entry& b) {
    if (a.due != b.due) return a.due > b.due;
    return a.sequence > b.sequence;
}

void TimedCalls::add(Behaviour& target, std::string_view method, double due, double interval) {
    if (!target.hasMethod(method)) {
        logWarning("timed call: ", target.typeName(), " has no method '", method, "'");
        return;
    }
    heap_.push_back({due, nextSequence_++, interval, &target, target.lifeHandle(),
                     std::string(method), false});
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void TimedCalls::cancel(const Behaviour& target, std::string_view method) {
    for (auto& e : heap_)
        if (e.target == &target && e.method == method) e.cancelled = true;
}

void TimedCalls::cancelAll(const Behaviour& target) {
    for (auto& e : heap_)
        if (e.target == &target) e.cancelled = true;
}

bool TimedCalls::pending(const Behaviour& target, std::string_view method) const {
    return std::any_of(heap_.begin(), heap_.end(), [&](const Entry& e) {
        return !e.cancelled && e.target == &target && e.method == method && e.life->target;
    });
}

bool TimedCalls::pending(const Behaviour& target) const {
    return std::any_of(heap_.begin(), heap_.end(), [&](const Entry& e) {
        return !e.cancelled && e.target == &target && e.life->target;
    });
}

void TimedCalls::run(double now) {
    // Same tolerance as the clock: sums of frame times fall a hair short.
    const double epsilon = 1e-6;
    while (!heap_.empty() && heap_.front().due <= now + epsilon) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Entry e = std::move(heap_.back());
        heap_.pop_back();
        if (e.cancelled) continue;
        if (!e.life->target) {
            logInfo("timed call '", e.method, "' dropped: its behaviour was destroyed");
            continue;
        }
        const bool repeats = e.interval >= 0.0;
        if (repeats) {
            // Re-queue before the call so the call can cancel itself.
            Entry next = e;
            next.due = e.due + std::max(e.interval, 1e-4);
            next.sequence = nextSequence_++;
            heap_.push_back(std::move(next));
            std::push_heap(heap_.begin(), heap_.end(), later);
        }
        e.target->call(e.method);
    }
}

}  // namespace ember
