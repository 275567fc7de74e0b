#pragma once
// A component is a part attached to a scene object: the engine's built-in
// ones (bodies, colliders, cameras, emitters, sources, widgets) and, through
// Behaviour, the game's code.
//
// A built-in component is added whole, from its complete definition:
//   object.add<AudioSource>(AudioSourceDef{.clip = music, .loop = true});
//   object.add<RigidBody>(RigidBodyDef{.mass = 1200.f});
// It takes effect when it joins the scene: at once when added to an object
// already in the scene, at the end of the build for a scene or a copy being
// built. That is the same moment a behaviour gets onCreate and onActivate,
// and it does not depend on the time scale, so a component added while the
// game is paused behaves as one added while it runs. Nothing is "set up
// later" on a first frame or a first step.
#include <cstdint>
#include <memory>

#include "engine/core/ref.h"

namespace ember {

class SceneObject;
class World;

class Component {
  public:
    Component() : life_(makeLife(this)) {}
    // A copy is a new component: it gets its own life and no owner yet.
    Component(const Component& other)
        : enabled_(other.enabled_), kind_(other.kind_), life_(makeLife(this)) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();
    EMBER_SMALL_BLOCKS

    SceneObject& object() const { return *object_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    const std::shared_ptr<Life>& lifeHandle() const { return life_; }
    virtual std::unique_ptr<Component> clone() const = 0;
    // The few kinds the engine walks over every frame, known without a cast.
    enum class Kind : uint8_t { other, behaviour, widget, canvas };
    Kind kind() const { return kind_; }
    bool isBehaviour() const { return kind_ == Kind::behaviour; }

  protected:
    // Set once by the constructor of each kind's base class.
    void setKind(Kind kind) { kind_ = kind; }
    // Built-in components hook these to join and leave their subsystem.
    // onAttach runs once the owning object is live in a world (templates
    // are not live); onDetach runs just before destruction.
    virtual void onAttach() {}
    virtual void onDetach() {}
    // Called whenever isActiveAndEnabled() changes for a live component.
    virtual void onActiveChanged(bool /*activeAndEnabled*/) {}

  private:
    friend class SceneObject;
    friend class World;
    friend class Behaviour;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool attached_ = false;
    bool lastActive_ = false;
    Kind kind_ = Kind::other;
    std::shared_ptr<Life> life_;
};

// Gives a component type its clone() by copy construction.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace ember
