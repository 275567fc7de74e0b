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
#include <functional>
#include <string>
#include <string_view>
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

class Behaviour : public Component {
  public:
    Behaviour() = default;
    // A copy (from a template) starts its own life: not created, not started.
    Behaviour(const Behaviour& other) : Component(other), methods_(other.methods_) {}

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
    void expose(std::string name, void (T::*method)()) {
        methods_.push_back(
            {std::move(name), [method](Behaviour& self) { (static_cast<T&>(self).*method)(); }});
    }

  private:
    friend class World;
    friend class SceneObject;
    struct Method {
        std::string name;
        std::function<void(Behaviour&)> run;
    };
    std::vector<Method> methods_;
    bool created_ = false;
    bool activated_ = false;
    bool started_ = false;
    bool pendingCreate_ = false;
    bool destroyPending_ = false;
};

}  // namespace ember

namespace ember {
// The base the game's behaviours derive from: class Hud : public BehaviourOf<Hud>.
template <class Derived>
using BehaviourOf = ComponentOf<Derived, Behaviour>;
}  // namespace ember
