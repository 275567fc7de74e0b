#pragma once
// Behaviour: the game's code attached to a scene object. The world calls the
// hooks below at fixed moments; World::frame() documents the order.
//
// Creation and activation:
//  - onCreate runs once, the first time the object is active in a live
//    world: at once for a behaviour added at run time, after the whole scene
//    (or the whole copied template) is built for scene data and copies.
//    An object built inactive gets onCreate when it is first activated.
//  - onActivate runs every time the behaviour becomes enabled on an object
//    that is active in its hierarchy; onDeactivate is its mirror.
//  - onStart runs once, at the start of the first frame in which the
//    behaviour is active and enabled, before any of its onFixedUpdate or
//    onUpdate calls.
//  - onDestroy runs at the end of the frame the object (or the behaviour)
//    was destroyed in, after onDeactivate, and only if onCreate had run.
//  - Objects kept across scene loads are not created again: their
//    behaviours simply go on.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/contact.h"
#include "engine/core/routine.h"

namespace ember {

class GuiPass;
class Input;
class Prefs;
class Time;
class AppServices;

struct RunningRoutine;
class Behaviour;

// The named methods of a behaviour. Every instance of a class exposes the
// same names in the same order, so instead of each one keeping its own list
// (a quarter of a kilobyte in a world of a hundred thousand) they share
// tables: each table is an earlier one plus one method, found again by the
// next instance that exposes the same method after the same ones. A method
// keeps its place in every later table, so a place is a lasting name for it.
// Tables are never changed once made and live as long as the process.
class MethodTable {
  public:
    // A member function pointer, as bytes, and the code that calls it.
    using Bytes = unsigned char[16];
    using Thunk = void (*)(Behaviour&, const Bytes&);
    struct Method {
        std::string name;
        Thunk thunk;
        Bytes bytes;
    };
    static constexpr uint32_t kNone = ~0u;

    // The table every behaviour starts with: no methods.
    static const MethodTable& empty();
    // This table with one more method.
    const MethodTable& with(std::string_view name, Thunk thunk, const Bytes& bytes) const;

    size_t size() const { return methods_.size(); }
    const Method& operator[](size_t i) const { return methods_[i]; }
    // The place of the first method of that name, or kNone.
    uint32_t find(std::string_view name) const {
        for (size_t i = 0; i < methods_.size(); ++i)
            if (methods_[i].name == name) return uint32_t(i);
        return kNone;
    }

  private:
    MethodTable() = default;
    bool ends(std::string_view name, Thunk thunk, const Bytes& bytes) const;
    std::vector<Method> methods_;
    // Tables one method longer, pushed at the front under a lock and read
    // without one: a table is complete before it is published here.
    mutable std::atomic<const MethodTable*> longer_{nullptr};
    std::atomic<const MethodTable*> sibling_{nullptr};
};

class Behaviour : public Component {
  public:
    Behaviour() { markBehaviour(); }
    // A copy (from a template) starts its own life: not created, not started.
    Behaviour(const Behaviour& other) : Component(other), methods_(other.methods_) {
        markBehaviour();
    }

    // --- lifecycle hooks ---
    virtual void onCreate() {}
    virtual void onActivate() {}
    virtual void onStart() {}
    virtual void onFixedUpdate() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}
    virtual void onTriggerEnter(SceneObject& /*other*/) {}
    virtual void onTriggerExit(SceneObject& /*other*/) {}
    virtual void onParticleContact(SceneObject& /*other*/) {}
    virtual void onDeactivate() {}
    virtual void onDestroy() {}
    virtual void onGui(GuiPass&) {}

    // Name shown in log lines; the game's classes return their own.
    virtual std::string_view typeName() const { return "Behaviour"; }

    // --- named methods (timed calls, broadcast messages, UI bindings) ---
    // Returns false when this behaviour has no method of that name.
    bool call(std::string_view method);
    bool hasMethod(std::string_view method) const;

    // --- timed calls, in scaled time, by method name ---
    void invoke(std::string_view method, double delay);
    void invokeRepeating(std::string_view method, double delay, double interval);
    void cancelInvoke(std::string_view method);
    void cancelInvoke();
    bool isInvoking(std::string_view method) const;
    bool isInvoking() const;

    // --- waiting routines ---
    void startRoutine(Routine routine);
    void stopAllRoutines();

    bool created() const { return created_; }
    bool started() const { return started_; }

    // Shortcuts into the world.
    Time& time() const;
    Input& input() const;
    Prefs& prefs() const;
    AppServices& app() const;

  protected:
    // Registers a parameterless member function under a name, usually in the
    // constructor: expose("Pause", &Hud::Pause).
    template <class T>
    void expose(std::string_view name, void (T::*method)()) {
        using Member = void (T::*)();
        static_assert(sizeof(Member) <= sizeof(MethodTable::Bytes));
        MethodTable::Bytes bytes{};
        std::memcpy(bytes, &method, sizeof(Member));
        methods_ = &methods_->with(name, &callMember<T>, bytes);
    }

    // Set by BehaviourOf from the class's overrides.
    void setHooks(uint8_t hooks) { hooks_ = hooks; }

  public:
    // The per-frame hooks a class overrides; the world's frame passes skip
    // a behaviour whose class leaves a hook alone, without touching it.
    enum Hook : uint8_t {
        kFixedUpdate = 1,
        kUpdate = 2,
        kLateUpdate = 4,
        kGui = 8,
        kAllHooks = 15,
    };

  private:
    friend class World;
    friend class SceneObject;
    friend class TimedCalls;
    static constexpr uint32_t kNoIndex = ~0u;
    void markBehaviour() { setKind(Kind::behaviour); }
    template <class T>
    static void callMember(Behaviour& self, const MethodTable::Bytes& bytes) {
        void (T::*method)();
        std::memcpy(&method, bytes, sizeof(method));
        (static_cast<T&>(self).*method)();
    }
    // Runs the method at that place of this behaviour's table.
    void callAt(uint32_t index) {
        const MethodTable::Method& m = (*methods_)[index];
        m.thunk(*this, m.bytes);
    }
    const MethodTable* methods_ = &MethodTable::empty();
    bool created_ = false;
    bool activated_ = false;
    bool started_ = false;
    bool pendingCreate_ = false;
    bool destroyPending_ = false;
    uint8_t hooks_ = kAllHooks;
    // Bookkeeping of the world, so that none of it needs a search.
    uint32_t slot_ = kNoIndex;             // place in the world's list
    uint32_t startQueueIndex_ = kNoIndex;  // waiting for onStart
    uint32_t timedCallsHead_ = kNoIndex;   // first of its timed calls
    RunningRoutine* routines_ = nullptr;   // its running routines
};

// The component as a Behaviour, or null; no cast through the type system.
inline Behaviour* asBehaviour(Component* c) {
    return c && c->isBehaviour() ? static_cast<Behaviour*>(c) : nullptr;
}
inline const Behaviour* asBehaviour(const Component* c) {
    return c && c->isBehaviour() ? static_cast<const Behaviour*>(c) : nullptr;
}

namespace detail {
// A hook counts as overridden unless the class is seen to inherit
// Behaviour's own; one it declares out of reach is assumed overridden.
#define EMBER_HOOK_PROBE(name, type)                          \
    template <class D>                                        \
    constexpr bool overrides_##name() {                       \
        if constexpr (requires { &D::name; })                 \
            return !std::is_same_v<decltype(&D::name), type>; \
        else                                                  \
            return true;                                      \
    }
EMBER_HOOK_PROBE(onFixedUpdate, void (Behaviour::*)())
EMBER_HOOK_PROBE(onUpdate, void (Behaviour::*)())
EMBER_HOOK_PROBE(onLateUpdate, void (Behaviour::*)())
EMBER_HOOK_PROBE(onGui, void (Behaviour::*)(GuiPass&))
#undef EMBER_HOOK_PROBE

template <class D>
constexpr uint8_t hooksOf() {
    return uint8_t((overrides_onFixedUpdate<D>() ? Behaviour::kFixedUpdate : 0) |
                   (overrides_onUpdate<D>() ? Behaviour::kUpdate : 0) |
                   (overrides_onLateUpdate<D>() ? Behaviour::kLateUpdate : 0) |
                   (overrides_onGui<D>() ? Behaviour::kGui : 0));
}
}  // namespace detail

// The base the game's behaviours derive from: class Hud : public BehaviourOf<Hud>.
template <class Derived>
class BehaviourOf : public ComponentOf<Derived, Behaviour> {
  public:
    BehaviourOf() { this->setHooks(detail::hooksOf<Derived>()); }
    BehaviourOf(const BehaviourOf& other) : ComponentOf<Derived, Behaviour>(other) {
        this->setHooks(detail::hooksOf<Derived>());
    }
};

}  // namespace ember
