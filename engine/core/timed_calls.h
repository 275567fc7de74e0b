#pragma once
// Named timed calls of behaviours, due in scaled game time. A heap keeps the
// next due call on top so a frame costs only the calls that fall due.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"

namespace ember {

class Behaviour;

class TimedCalls {
public:
    void add(Behaviour& target, std::string_view method, double due, double interval);
    void cancel(const Behaviour& target, std::string_view method);
    void cancelAll(const Behaviour& target);
    bool pending(const Behaviour& target, std::string_view method) const;
    bool pending(const Behaviour& target) const;
    // Runs every call due at `now`, in due order (ties by order of request).
    void run(double now);
    size_t size() const { return heap_.size(); }

private:
    struct Entry {
        double due;
        uint64_t sequence;
        double interval;  // < 0: once
        Behaviour* target;  // checked through `life` before use
        std::shared_ptr<Life> life;
        std::string method;
        bool cancelled;
    };
    static bool later(const Entry& a, const Entry& b);
    std::vector<Entry> heap_;
    uint64_t nextSequence_ = 0;
};

}  // namespace ember
