/*
 * Keeps the calls behaviours ask for in reusable slots and orders them by due time in a binary
 * heap of small keys. add() takes a slot, links it into the target's own list and pushes a key;
 * run() pops the due keys and calls the methods. Cancelling a waiting call frees its slot at once
 * but leaves its key behind, so a popped key counts only if its sequence still matches its slot.
 * The counts of live calls and stale keys must follow each of these moves.
 */
#include "engine/core/timed_calls.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace ember {

// Of two calls due at 2.0 with sequences 5 and 9, the one with 5 comes first.
bool TimedCalls::later(const Key& a, const Key& b) {
    if (a.due != b.due) return a.due > b.due;
    return a.sequence > b.sequence;
}

TimedCalls::KeyHeap::~KeyHeap() {
    for (Key* block : blocks_) smallRelease(block, kBlockKeys * sizeof(Key));
}

void TimedCalls::KeyHeap::push(const Key& key) {
    if (size_ == blocks_.size() * kBlockKeys)
        blocks_.push_back(static_cast<Key*>(smallAllocate(kBlockKeys * sizeof(Key))));
    // The new place is a hole that moves up past later parents; the key is written once, where the
    // hole stops.
    size_t i = size_++;
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!later(at(parent), key)) break;
        at(i) = at(parent);
        i = parent;
    }
    at(i) = key;
}

// The key is taken by value because keepOnly() passes the one at place i, which is overwritten on
// the way down.
void TimedCalls::KeyHeap::siftDown(size_t i, Key key) {
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= size_) break;
        if (child + 1 < size_ && later(at(child), at(child + 1))) ++child;
        if (!later(key, at(child))) break;
        at(i) = at(child);
        i = child;
    }
    at(i) = key;
}

void TimedCalls::KeyHeap::pop() {
    const Key last = at(--size_);
    if (size_ > 0) siftDown(0, last);
}

template <class Keep>
void TimedCalls::KeyHeap::keepOnly(const Keep& keep) {
    size_t kept = 0;
    for (size_t i = 0; i < size_; ++i)
        if (keep(at(i))) at(kept++) = at(i);
    size_ = kept;
    // Closing the gaps can break the heap order, so it is rebuilt from the last parent back to the
    // root: with 7 keys, places 2, 1, 0.
    for (size_t i = size_ / 2; i-- > 0;) siftDown(i, at(i));
}

uint32_t TimedCalls::allocate() {
    if (freeSlots_ != kNone) {
        const uint32_t slot = freeSlots_;
        freeSlots_ = slots_[slot].nextOfTarget;
        return slot;
    }
    slots_.emplace_back();
    return uint32_t(slots_.size() - 1);
}

// The slot must already be out of its target's list, because nextOfTarget now chains the free
// slots.
void TimedCalls::release(uint32_t slot) {
    Entry& e = slots_[slot];
    e.where = Where::free;
    e.target = nullptr;
    e.method = kNone;
    e.prevOfTarget = kNone;
    e.nextOfTarget = freeSlots_;
    freeSlots_ = slot;
}

void TimedCalls::link(Behaviour& target, uint32_t slot) {
    Entry& e = slots_[slot];
    e.prevOfTarget = kNone;
    e.nextOfTarget = target.timedCallsHead_;
    if (e.nextOfTarget != kNone) slots_[e.nextOfTarget].prevOfTarget = slot;
    target.timedCallsHead_ = slot;
}

void TimedCalls::unlink(uint32_t slot) {
    Entry& e = slots_[slot];
    if (e.prevOfTarget != kNone)
        slots_[e.prevOfTarget].nextOfTarget = e.nextOfTarget;
    else
        e.target->timedCallsHead_ = e.nextOfTarget;
    if (e.nextOfTarget != kNone) slots_[e.nextOfTarget].prevOfTarget = e.prevOfTarget;
    e.prevOfTarget = e.nextOfTarget = kNone;
}

void TimedCalls::pushHeap(double due, uint32_t slot) {
    Entry& e = slots_[slot];
    e.where = Where::heap;
    // A repeat gets a new number too, which puts it behind calls already waiting for the same
    // time. Keys left from an earlier use of the slot no longer match.
    e.sequence = nextSequence_++;
    heap_.push({due, e.sequence, slot});
}

bool TimedCalls::current(const Key& key) const {
    const Entry& e = slots_[key.slot];
    return e.sequence == key.sequence && (e.where == Where::heap || e.where == Where::held);
}

void TimedCalls::dropStaleKeys() {
    heap_.keepOnly([&](const Key& k) { return current(k); });
    staleKeys_ = 0;
}

void TimedCalls::add(Behaviour& target, std::string_view method, double due, double interval) {
    const uint32_t index = target.methods_->find(method);
    if (index == MethodTable::kNone) {
        logWarning("timed call: ", target.typeName(), " has no method '", method, "'");
        return;
    }
    if (!target.object().live()) {
        logWarning("timed call '", method, "': ", target.typeName(), " is on a template");
        return;
    }
    // With 10 keys in the heap, 5 stale ones are left alone and 6 cause a rebuild.
    if (staleKeys_ > heap_.size() / 2) dropStaleKeys();
    const uint32_t slot = allocate();
    Entry& e = slots_[slot];
    e.interval = interval;
    e.target = &target;
    e.method = index;
    // run() raises round_ before comparing, so 0 never matches a run and such a call is not held
    // back.
    e.round = running_ ? round_ : 0;
    e.cancelled = false;
    link(target, slot);
    pushHeap(due, slot);
    ++live_;
}

void TimedCalls::remove(uint32_t slot) {
    Entry& e = slots_[slot];
    switch (e.where) {
        case Where::heap:
            ++staleKeys_;  // its key stays behind until it comes up or the heap is rebuilt
            break;
        case Where::held:
            break;  // skipped when the held calls go back
        case Where::running:
            // The call on the stack: run() lets go of it when it returns.
            unlink(slot);
            // The slot is not released here, or an add() from the same method could take it while
            // run() is still using it.
            e.cancelled = true;
            return;
        case Where::free:
            return;
    }
    unlink(slot);
    release(slot);
    --live_;
}

template <class Match>
void TimedCalls::removeIf(const Behaviour& target, const Match& match) {
    for (uint32_t slot = target.timedCallsHead_; slot != kNone;) {
        // Read first: remove() clears the link or reuses it for the free chain.
        const uint32_t next = slots_[slot].nextOfTarget;
        if (match(slots_[slot])) remove(slot);
        slot = next;
    }
}

template <class Match>
bool TimedCalls::anyOf(const Behaviour& target, const Match& match) const {
    for (uint32_t slot = target.timedCallsHead_; slot != kNone; slot = slots_[slot].nextOfTarget) {
        const Entry& e = slots_[slot];
        // A once call that is running is spent; a repeating one goes on.
        if (e.where == Where::running && e.interval < 0.0) continue;
        if (match(e)) return true;
    }
    return false;
}

void TimedCalls::cancel(const Behaviour& target, std::string_view method) {
    const uint32_t index = target.methods_->find(method);
    if (index == MethodTable::kNone) return;
    removeIf(target, [&](const Entry& e) { return e.method == index; });
}

void TimedCalls::cancelAll(const Behaviour& target) {
    removeIf(target, [](const Entry&) { return true; });
}

void TimedCalls::dropAll(const Behaviour& target) {
    removeIf(target, [&](const Entry& e) {
        logInfo("timed call '", (*target.methods_)[e.method].name, "' of ", target.typeName(),
                " dropped: its behaviour was destroyed");
        return true;
    });
}

void TimedCalls::abandon(Behaviour& target) {
    target.timedCallsHead_ = kNone;
}

bool TimedCalls::pending(const Behaviour& target, std::string_view method) const {
    const uint32_t index = target.methods_->find(method);
    if (index == MethodTable::kNone) return false;
    return anyOf(target, [&](const Entry& e) { return e.method == index; });
}

bool TimedCalls::pending(const Behaviour& target) const {
    return anyOf(target, [](const Entry&) { return true; });
}

void TimedCalls::run(double now) {
    // Same tolerance as the clock: sums of frame times fall a hair short.
    const double epsilon = 1e-6;
    ++round_;
    running_ = true;
    while (!heap_.empty() && heap_.top().due <= now + epsilon) {
        const Key top = heap_.top();
        heap_.pop();
        if (!current(top)) {
            --staleKeys_;
            continue;
        }
        Entry& e = slots_[top.slot];
        // Requested during this run and already due: it is set aside, out of the heap, so that the
        // loop can reach its end.
        if (e.round == round_) {
            e.where = Where::held;
            held_.push_back(top);
            continue;
        }
        // The running call is not counted as live; a repeat is counted again below.
        --live_;
        e.where = Where::running;
        e.cancelled = false;
        e.target->callAt(e.method);
        Entry& after = e;
        if (after.interval >= 0.0 && !after.cancelled) {
            after.round = 0;
            // The next time follows from the due time, not from now, so late frames do not shift
            // the rhythm. Due at 1.0 with interval 0.1, a run at 1.35 makes the call four times
            // and leaves it due at 1.4. The lower bound keeps an interval of 0 from being due at
            // the same instant forever.
            pushHeap(top.due + std::max(after.interval, 1e-4), top.slot);
            ++live_;
        } else {
            // A cancelled call was unlinked by remove(). Doing it again would go through the
            // target, which may be gone, and would empty its list.
            if (!after.cancelled) unlink(top.slot);
            release(top.slot);
        }
    }
    for (const Key& k : held_) {
        // A call cancelled while held has already given up its slot, and its key was never counted
        // as stale.
        if (!current(k)) continue;
        slots_[k.slot].where = Where::heap;
        // Pushed with its old sequence, so held calls keep their order of request. The next run
        // has a higher round and lets them through.
        heap_.push(k);
    }
    held_.clear();
    running_ = false;
}

}  // namespace ember
