#pragma once
// SceneObject: a node of the loaded scene with a name, a tag, an active flag,
// a transform in a parent hierarchy, and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/compact_list.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace ember {

class Behaviour;
class World;

class SceneObject {
  public:
    // From the small pools, like the objects and components themselves.
    using ComponentList = CompactList<std::unique_ptr<Component>>;
    using ChildList = CompactList<SceneObject*>;

    SceneObject(World& world, std::string name, bool live);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();
    EMBER_SMALL_BLOCKS

    uint64_t id() const { return id_; }
    World& world() const { return *world_; }
    const std::shared_ptr<Life>& lifeHandle() const { return life_; }
    // Live objects belong to the running scene; templates are not live.
    bool live() const { return live_; }
    bool destroyPending() const { return destroyPending_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return *tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return *tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // --- transform: local values relative to the parent ---
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        markTransformDirty();
    }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        markTransformDirty();
    }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        markTransformDirty();
    }
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(fromEuler(degrees)); }

    // --- transform: world values ---
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(fromEuler(degrees)); }
    Mat4 worldMatrix() const;
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const;
    void translate(const Vec3& worldOffset) { setPosition(position() + worldOffset); }
    void lookAt(const Vec3& target, const Vec3& up = kUp);

    // --- hierarchy ---
    SceneObject* parent() const { return parent_; }
    // keepWorldPose keeps the object where it is in the world.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    const ChildList& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    SceneObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Path of child names below this object, "Panel/Buttons/Play".
    SceneObject* find(std::string_view path) const;
    SceneObject& root();
    bool isDescendantOf(const SceneObject& other) const;

    // --- components ---
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // First T on this object or below it, in depth-first order.
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = get<T>()) return t;
        for (SceneObject* c : children_)
            if (T* t = c->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (SceneObject* c : children_) c->getAllInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* getInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    const ComponentList& components() const { return components_; }

    // Calls the named method on every behaviour of this object. With
    // requireReceiver, finding none is logged as an error.
    void sendMessage(std::string_view method, bool requireReceiver = true);

  private:
    friend class World;
    void attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    void notifyActiveChange();

    // What a frame reads of most objects comes first, in the first two
    // cache lines: the world, the flags, the local pose, the hierarchy.
    World* world_;
    SceneObject* parent_ = nullptr;
    bool live_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool keptAcrossLoads_ = false;
    bool activationQueued_ = false;  // noted while a build is deferred
    // World pose, worked out on first use after a change here or above:
    // most objects never move, and physics, rendering and game code ask
    // for world poses every frame. A dirty object's children are dirty too.
    mutable bool worldDirty_ = true;
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    // Then what activation and teardown read: the lists and the life.
    ChildList children_;
    ComponentList components_;
    std::shared_ptr<Life> life_;
    uint64_t id_;
    std::string name_;
    // A game has a handful of tags, shared by many objects: each is kept
    // once, for the run, and an object points at its own.
    const std::string* tag_;
    int layer_ = 0;
    void markTransformDirty();
    void refreshWorldPose() const;
    // The world pose, valid only while worldDirty_ is false: left unset
    // until first asked for, so that building or tearing down an object
    // that never moves does not touch its last cache line.
    mutable Mat4 worldMatrix_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_;
};

}  // namespace ember
