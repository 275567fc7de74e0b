/*
 * Keeps a tree of scene objects, each with a local pose, an active flag and its own components.
 * World poses are cached: a change marks the subtree dirty, and the next read recomputes from the
 * parent down. The active state is pushed down the tree at once instead, and the world is told of
 * each change on live objects. Setters of world poses convert to the parent's space, so only local
 * values are the source of truth.
 */
#include "engine/core/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>
#include <mutex>
#include <unordered_set>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace ember {
namespace {

// Every tag named in the run, each once; its address is the object's tag.
const std::string* keptTag(std::string tag) {
    static std::mutex lock;
    // Never deleted, so tag pointers stay valid even during static destruction. Elements of an
    // unordered_set keep their address when the table grows, which is what lets objects hold plain
    // pointers.
    static auto* tags = new std::unordered_set<std::string>();
    std::lock_guard<std::mutex> guard(lock);
    return &*tags->insert(std::move(tag)).first;
}

const std::string* untagged() {
    static const std::string* tag = keptTag("Untagged");
    return tag;
}

}  // namespace

SceneObject::SceneObject(World& world, std::string name, bool live)
    : world_(&world),
      live_(live),
      life_(makeLife(this)),
      id_(world.allocateObjectId()),
      name_(std::move(name)),
      tag_(untagged()) {}

void SceneObject::setTag(std::string tag) {
    if (*tag_ != tag) tag_ = keptTag(std::move(tag));
}

SceneObject::~SceneObject() {
    // Cleared before the components go, so a Ref to this object already tests false while their
    // destructors run.
    if (life_) life_->target = nullptr;  // let go of already at the world's end
    // Components go first, while the rest of the object is still whole.
    components_.clear();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root counts as having an active parent, so its own flag alone decides.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Children depend on this object only through the combined value, so the walk stops where that
// value stays the same. Deactivating the parent of an object already switched off by itself leaves
// that object's whole subtree untouched. The world hears of a parent before its children.
void SceneObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (live_) world_->activationChanged(*this);
    for (SceneObject* c : children_) c->refreshActive(now);
}

void SceneObject::markTransformDirty() {
    // Stopping here is sound because refreshing an object first refreshes its ancestors, so a
    // clean object never sits below a dirty one.
    if (worldDirty_) return;  // and so is everything below
    worldDirty_ = true;
    for (SceneObject* c : children_) c->markTransformDirty();
}

void SceneObject::refreshWorldPose() const {
    if (!worldDirty_) return;
    // Scale acts first, then rotation, then translation. With scale 2, no rotation and position
    // (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
    const Mat4 local = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.f), localScale_);
    if (parent_) {
        worldMatrix_ = parent_->worldMatrix() * local;
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
        // A product per axis that ignores rotation, so it is only approximate below a rotated
        // parent with uneven scale; the matrix holds the exact result.
        worldScale_ = parent_->lossyScale() * localScale_;
    } else {
        worldMatrix_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

Mat4 SceneObject::worldMatrix() const {
    refreshWorldPose();
    return worldMatrix_;
}

Vec3 SceneObject::position() const {
    if (!parent_) return localPosition_;
    refreshWorldPose();
    return Vec3(worldMatrix_[3]);
}

Quat SceneObject::rotation() const {
    refreshWorldPose();
    return worldRotation_;
}

Vec3 SceneObject::lossyScale() const {
    refreshWorldPose();
    return worldScale_;
}

void SceneObject::setPosition(const Vec3& p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void SceneObject::setRotation(const Quat& q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vec3 SceneObject::transformPoint(const Vec3& local) const {
    return Vec3(worldMatrix() * Vec4(local, 1.f));
}

Vec3 SceneObject::inverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(worldMatrix()) * Vec4(world, 1.f));
}

// Undoes rotation only, so the length of the vector is kept whatever the scale.
Vec3 SceneObject::inverseTransformDirection(const Vec3& world) const {
    return glm::inverse(rotation()) * world;
}

// A target at the object's own position gives lookRotation no direction, and the world rotation
// becomes identity.
void SceneObject::lookAt(const Vec3& target, const Vec3& up) {
    setRotation(lookRotation(target - position(), up));
}

// A null parent makes the object a root. The world pose has to be read before the links change,
// since afterwards the same calls would answer for the new parent.
void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isDescendantOf(*this)) {
        logError("setParent: '", parent->name(), "' is below '", name_, "'; refused");
        return;
    }
    // The pose is worked out only to be kept.
    Vec3 pos{0.f}, scale{1.f};
    Quat rot{1.f, 0.f, 0.f, 0.f};
    if (keepWorldPose) {
        pos = position();
        rot = rotation();
        scale = lossyScale();
    }
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // The cached pose still belongs to the old parent, and it must be dropped even when the local
    // values stay as they are.
    markTransformDirty();
    if (keepWorldPose) {
        setPosition(pos);
        setRotation(rot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.f);
        // World scale 6 under a parent of scale 2 gives local scale 3. An axis where the parent's
        // scale is 0 takes the world value undivided.
        setLocalScale(Vec3(ps.x != 0 ? scale.x / ps.x : scale.x,
                           ps.y != 0 ? scale.y / ps.y : scale.y,
                           ps.z != 0 ? scale.z / ps.z : scale.z));
    }
    // Comes last, so the world is notified when links and pose are already final.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Walks down one name per level and skips empty parts, so "a//b" equals "a/b" and an empty path
// returns this object. The first matching child is taken without backtracking: if two children are
// named "a" and only the second has a "b", "a/b" yields null.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (SceneObject* c : at->children_)
            if (c->name_ == part && !c->destroyPending_) {
                next = c;
                break;
            }
        at = next;
    }
    return const_cast<SceneObject*>(at);
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

bool SceneObject::isDescendantOf(const SceneObject& other) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == &other) return true;
    return false;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    // The reference is taken before the move empties c, and it stays valid when the vector grows,
    // because only the owning pointers move.
    Component& added = *c;
    components_.push_back(std::move(c));
    if (!live_) return;
    added.attached_ = true;
    added.onAttach();
    if (auto* b = asBehaviour(&added)) {
        world_->registerBehaviour(*b);
    } else {
        // While a scene or a copy is being built this only notes the object.
        world_->activationChanged(*this);
    }
}

void SceneObject::sendMessage(std::string_view method, bool requireReceiver) {
    int received = 0;
    // The size is read again on each turn, as a handler may attach a component and make the vector
    // reallocate; one added that way gets the message too.
    for (size_t i = 0; i < components_.size(); ++i) {
        auto* b = asBehaviour(components_[i].get());
        if (b && b->call(method)) ++received;
    }
    if (received == 0 && requireReceiver)
        logError("message '", method, "' sent to '", name_, "' has no receiver");
}

}  // namespace ember
