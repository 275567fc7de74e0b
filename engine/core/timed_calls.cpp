#include "engine/core/timed_calls.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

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
    if (!target.object().live()) {
        logWarning("timed call '", method, "': ", target.typeName(), " is on a template");
        return;
    }
    heap_.push_back({due, nextSequence_++, interval, &target, target.lifeHandle(),
                     std::string(method), running_ ? round_ : 0});
    std::push_heap(heap_.begin(), heap_.end(), later);
}

template <class Match>
void TimedCalls::removeIf(const Match& match) {
    const size_t before = heap_.size();
    std::erase_if(heap_, match);
    if (heap_.size() != before) std::make_heap(heap_.begin(), heap_.end(), later);
    std::erase_if(held_, match);
    if (current_ && match(*current_)) currentCancelled_ = true;
}

void TimedCalls::cancel(const Behaviour& target, std::string_view method) {
    removeIf([&](const Entry& e) { return e.target == &target && e.method == method; });
}

void TimedCalls::cancelAll(const Behaviour& target) {
    removeIf([&](const Entry& e) { return e.target == &target; });
}

void TimedCalls::dropAll(const Behaviour& target) {
    removeIf([&](const Entry& e) {
        if (e.target != &target) return false;
        logInfo("timed call '", e.method, "' of ", target.typeName(),
                " dropped: its behaviour was destroyed");
        return true;
    });
}

bool TimedCalls::pending(const Behaviour& target, std::string_view method) const {
    auto match = [&](const Entry& e) { return e.target == &target && e.method == method; };
    const bool repeatsNow = current_ && match(*current_) && current_->interval >= 0.0;
    return (repeatsNow && !currentCancelled_) || std::any_of(heap_.begin(), heap_.end(), match) ||
           std::any_of(held_.begin(), held_.end(), match);
}

bool TimedCalls::pending(const Behaviour& target) const {
    auto match = [&](const Entry& e) { return e.target == &target; };
    const bool repeatsNow = current_ && match(*current_) && current_->interval >= 0.0;
    return (repeatsNow && !currentCancelled_) || std::any_of(heap_.begin(), heap_.end(), match) ||
           std::any_of(held_.begin(), held_.end(), match);
}

void TimedCalls::run(double now) {
    // Same tolerance as the clock: sums of frame times fall a hair short.
    const double epsilon = 1e-6;
    ++round_;
    running_ = true;
    while (!heap_.empty() && heap_.front().due <= now + epsilon) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Entry e = std::move(heap_.back());
        heap_.pop_back();
        if (e.round == round_) {
            held_.push_back(std::move(e));
            continue;
        }
        if (!e.life->target) continue;  // cannot happen while dropAll is kept
        current_ = &e;
        currentCancelled_ = false;
        e.target->call(e.method);
        current_ = nullptr;
        if (e.interval >= 0.0 && !currentCancelled_) {
            e.due += std::max(e.interval, 1e-4);
            e.sequence = nextSequence_++;
            e.round = 0;
            heap_.push_back(std::move(e));
            std::push_heap(heap_.begin(), heap_.end(), later);
        }
    }
    for (Entry& e : held_) {
        heap_.push_back(std::move(e));
        std::push_heap(heap_.begin(), heap_.end(), later);
    }
    held_.clear();
    running_ = false;
}

}  // namespace ember
