#pragma once
// Named timed calls of behaviours, due in scaled game time. A heap keeps the
// next due call on top so a frame costs only the calls that fall due, and
// each behaviour keeps a list of its own calls, so cancelling them (or
// dropping them when it goes) costs what is cancelled, not the heap's size:
// a cancelled call leaves its key in the heap, to be skipped when it comes
// up, and the heap is rebuilt without them once they outnumber the rest.
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "engine/core/block_pool.h"

namespace ember {

class Behaviour;

class TimedCalls {
  public:
    TimedCalls() = default;
    TimedCalls(const TimedCalls&) = delete;
    TimedCalls& operator=(const TimedCalls&) = delete;

    // interval < 0: once. Refused with a warning when the behaviour has no
    // method of that name or is not in the scene.
    void add(Behaviour& target, std::string_view method, double due, double interval);
    void cancel(const Behaviour& target, std::string_view method);
    void cancelAll(const Behaviour& target);
    // The behaviour is going away: its calls are dropped, each with a log line.
    void dropAll(const Behaviour& target);
    // The whole world is going away, and these with it: the behaviour only
    // lets go of its calls, which are never looked at again, so a big
    // world's teardown does not walk them one by one.
    void abandon(Behaviour& target);
    bool pending(const Behaviour& target, std::string_view method) const;
    bool pending(const Behaviour& target) const;
    // Runs every call due at `now`, in due order (ties by order of request).
    // A call requested while the calls run waits for the next run, so a call
    // that asks for itself again without delay cannot hold up the frame.
    void run(double now);
    size_t size() const { return live_; }

  private:
    static constexpr uint32_t kNone = ~0u;
    enum class Where : uint8_t { free, heap, held, running };
    // Kept small: a big world holds a few per behaviour.
    struct Entry {
        double interval = -1.0;  // < 0: once
        Behaviour* target = nullptr;
        uint64_t sequence = 0;  // of its key; an older key naming this slot is stale
        uint64_t round = 0;     // the run it was requested during; 0 outside runs
        // The target's own calls, a doubly linked list through the slots;
        // free slots chain through nextOfTarget.
        uint32_t prevOfTarget = kNone;
        uint32_t nextOfTarget = kNone;
        uint32_t method = kNone;  // its place in the target's method table
        Where where = Where::free;
        bool cancelled = false;  // while running: do not repeat
    };
    // The heap holds the ordering keys by value, so sifting touches only
    // the heap.
    struct Key {
        double due;
        uint64_t sequence;
        uint32_t slot;
    };
    static bool later(const Key& a, const Key& b);

    // A binary heap of keys, the next due on top, kept in blocks of a fixed
    // size: a big world's heap grows without copying itself at each
    // doubling, and its blocks stay for the next key until the calls go.
    class KeyHeap {
      public:
        KeyHeap() = default;
        KeyHeap(const KeyHeap&) = delete;
        KeyHeap& operator=(const KeyHeap&) = delete;
        ~KeyHeap();
        bool empty() const { return size_ == 0; }
        size_t size() const { return size_; }
        const Key& top() const { return blocks_[0][0]; }
        void push(const Key& key);
        void pop();
        // Keeps the keys for which keep(key) holds, in heap order again.
        template <class Keep>
        void keepOnly(const Keep& keep);

      private:
        static constexpr size_t kShift = 10;  // 1,024 keys a block
        static constexpr size_t kBlockKeys = size_t(1) << kShift;
        Key& at(size_t i) { return blocks_[i >> kShift][i & (kBlockKeys - 1)]; }
        void siftDown(size_t i, Key key);
        PoolVector<Key*> blocks_;
        size_t size_ = 0;
    };

    uint32_t allocate();
    void release(uint32_t slot);
    void link(Behaviour& target, uint32_t slot);
    void unlink(uint32_t slot);
    void pushHeap(double due, uint32_t slot);
    bool current(const Key& key) const;
    void dropStaleKeys();
    // Takes a call out wherever it is; a running one only stops repeating.
    void remove(uint32_t slot);
    template <class Match>
    void removeIf(const Behaviour& target, const Match& match);
    template <class Match>
    bool anyOf(const Behaviour& target, const Match& match) const;

    // A deque: a call that adds calls while it runs must not move its own.
    // Its blocks come from the small pools, as the behaviours' do.
    std::deque<Entry, SmallAllocator<Entry>> slots_;
    KeyHeap heap_;
    PoolVector<Key> held_;  // requested during this run and already due
    size_t staleKeys_ = 0;  // keys in the heap whose call was cancelled
    uint32_t freeSlots_ = kNone;
    size_t live_ = 0;
    uint64_t nextSequence_ = 0;
    uint64_t round_ = 0;
    bool running_ = false;
};

}  // namespace ember
