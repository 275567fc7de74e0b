#pragma once
// Named timed calls of behaviours, due in scaled game time. A heap keeps the
// next due call on top so a frame costs only the calls that fall due.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"

namespace ember {

class Behaviour;

class TimedCalls {
  public:
    // interval < 0: once. Refused with a warning when the behaviour has no
    // method of that name or is not in the scene.
    void add(Behaviour& target, std::string_view method, double due, double interval);
    void cancel(const Behaviour& target, std::string_view method);
    void cancelAll(const Behaviour& target);
    // The behaviour is going away: its calls are dropped, each with a log line.
    void dropAll(const Behaviour& target);
    bool pending(const Behaviour& target, std::string_view method) const;
    bool pending(const Behaviour& target) const;
    // Runs every call due at `now`, in due order (ties by order of request).
    // A call requested while the calls run waits for the next run, so a call
    // that asks for itself again without delay cannot hold up the frame.
    void run(double now);
    size_t size() const { return heap_.size() + held_.size(); }

  private:
    struct Entry {
        double due;
        uint64_t sequence;
        double interval;    // < 0: once
        Behaviour* target;  // entries leave with their behaviour (dropAll)
        std::shared_ptr<Life> life;
        std::string method;
        uint64_t round;  // the run it was requested during; 0 outside runs
    };
    static bool later(const Entry& a, const Entry& b);
    template <class Match>
    void removeIf(const Match& match);

    std::vector<Entry> heap_;
    std::vector<Entry> held_;  // requested during this run and already due
    uint64_t nextSequence_ = 0;
    uint64_t round_ = 0;
    bool running_ = false;
    // The call being made is out of the heap while it runs.
    const Entry* current_ = nullptr;
    bool currentCancelled_ = false;
};

}  // namespace ember
