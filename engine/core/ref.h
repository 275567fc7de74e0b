#pragma once
// Ref<T>: a weak handle to a scene object or a component. It tests false once
// its target has been destroyed (at the end of the frame the destruction was
// asked for). Copying a hierarchy re-points refs that aim inside the copied
// hierarchy at the matching parts of the copy, so a template's internal
// wiring survives instantiation.
#include <memory>
#include <type_traits>

#include "engine/core/block_pool.h"

namespace ember {

class SceneObject;
class Component;

// Shared between a target and every handle to it.
struct Life {
    void* target = nullptr;  // SceneObject* or Component*, null once destroyed
};

inline std::shared_ptr<Life> makeLife(void* target) {
    return std::allocate_shared<Life>(SmallAllocator<Life>(), Life{target});
}

class RefBase {
  public:
    RefBase() = default;
    RefBase(const RefBase& other);
    RefBase& operator=(const RefBase& other);
    RefBase(RefBase&& other) noexcept = default;
    RefBase& operator=(RefBase&& other) noexcept = default;
    ~RefBase();

    bool alive() const { return life_ && life_->target; }
    void reset() { life_.reset(); }

  protected:
    explicit RefBase(std::shared_ptr<Life> life) : life_(std::move(life)) {}
    void* raw() const { return life_ ? life_->target : nullptr; }
    const std::shared_ptr<Life>& life() const { return life_; }

  private:
    friend class CloneScope;
    std::shared_ptr<Life> life_;
};

template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target);
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
};

// While a CloneScope lives, every Ref copied on this thread is noted, and
// when the scope closes the noted refs are re-pointed through its mapping.
class CloneScope {
  public:
    CloneScope();
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;
    void map(const std::shared_ptr<Life>& from, const std::shared_ptr<Life>& to);
    static void noteCopy(RefBase* ref);
    static void forget(RefBase* ref);
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// Both are templates, so SceneObject and Component need only be complete
// where a Ref is used.
template <class T>
Ref<T>::Ref(T* target) : RefBase(target ? target->lifeHandle() : nullptr) {}

template <class T>
T* Ref<T>::get() const {
    void* p = raw();
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(static_cast<Component*>(p));
    } else {
        static_assert(std::is_same_v<std::remove_const_t<T>, SceneObject>);
        return static_cast<SceneObject*>(p);
    }
}

}  // namespace ember
