/*
 * Keeps the shared tables of named methods and forwards a behaviour's timed calls, routines and
 * services to its world. Tables form a tree: exposing A then B from the empty table leads through
 * {A} to {A, B}, and a second instance exposing the same pair lands on the same table. A call by
 * name finds its index there and runs the stored thunk. The forwarding methods need an owning
 * object.
 */
#include "engine/core/behaviour.h"

#include <mutex>

#include "engine/core/world.h"

namespace ember {

// Never deleted, so a behaviour destroyed during process exit can still read it.
const MethodTable& MethodTable::empty() {
    static const MethodTable* table = new MethodTable();
    return *table;
}

// Needs a non-empty table, which with() guarantees. All 16 bytes are compared, so callers must
// zero those the member pointer leaves unused.
bool MethodTable::ends(std::string_view name, Thunk thunk, const Bytes& bytes) const {
    const Method& last = methods_.back();
    uint64_t mine[2], theirs[2];
    std::memcpy(mine, last.bytes, sizeof(Bytes));
    std::memcpy(theirs, bytes, sizeof(Bytes));
    return last.thunk == thunk && mine[0] == theirs[0] && mine[1] == theirs[1] && last.name == name;
}

const MethodTable& MethodTable::with(std::string_view name, Thunk thunk, const Bytes& bytes) const {
    auto search = [&]() -> const MethodTable* {
        for (const MethodTable* t = longer_.load(std::memory_order_acquire); t;
             t = t->sibling_.load(std::memory_order_acquire))
            if (t->ends(name, thunk, bytes)) return t;
        return nullptr;
    };
    if (const MethodTable* found = search()) return *found;
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    if (const MethodTable* found = search()) return *found;  // made by another thread meanwhile
    auto* table = new MethodTable();
    table->methods_.reserve(methods_.size() + 1);
    table->methods_ = methods_;
    table->methods_.push_back({std::string(name), thunk, {}});
    std::memcpy(table->methods_.back().bytes, bytes, sizeof(Bytes));
    table->sibling_.store(longer_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    // Published last: this release store pairs with the acquire loads of the unlocked search, so a
    // reader that finds the table also sees its methods and sibling.
    longer_.store(table, std::memory_order_release);
    return *table;
}

bool Behaviour::call(std::string_view method) {
    const uint32_t index = methods_->find(method);
    if (index == MethodTable::kNone) return false;
    callAt(index);
    return true;
}

bool Behaviour::hasMethod(std::string_view method) const {
    return methods_->find(method) != MethodTable::kNone;
}

// With delay 2 at game time 10 the call is due at 12; -1 fills the place of a repeat interval.
void Behaviour::invoke(std::string_view method, double delay) {
    world().timedCalls().add(*this, method, time().gameTime() + delay, -1.0);
}

void Behaviour::invokeRepeating(std::string_view method, double delay, double interval) {
    world().timedCalls().add(*this, method, time().gameTime() + delay, interval);
}

void Behaviour::cancelInvoke(std::string_view method) {
    world().timedCalls().cancel(*this, method);
}
void Behaviour::cancelInvoke() {
    world().timedCalls().cancelAll(*this);
}

bool Behaviour::isInvoking(std::string_view method) const {
    return world().timedCalls().pending(*this, method);
}

bool Behaviour::isInvoking() const {
    return world().timedCalls().pending(*this);
}

void Behaviour::startRoutine(Routine routine) {
    world().startRoutine(*this, std::move(routine));
}
void Behaviour::stopAllRoutines() {
    world().stopRoutines(*this);
}

Time& Behaviour::time() const {
    return world().time();
}
Input& Behaviour::input() const {
    return world().input();
}
Prefs& Behaviour::prefs() const {
    return world().prefs();
}
AppServices& Behaviour::app() const {
    return world().app();
}

}  // namespace ember
