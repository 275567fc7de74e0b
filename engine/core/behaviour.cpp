#include "engine/core/behaviour.h"

#include "engine/core/world.h"

namespace ember {

bool Behaviour::call(std::string_view method) {
    for (auto& m : methods_) {
        if (m.name == method) {
            m.run(*this);
            return true;
        }
    }
    return false;
}

bool Behaviour::hasMethod(std::string_view method) const {
    for (auto& m : methods_)
        if (m.name == method) return true;
    return false;
}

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
