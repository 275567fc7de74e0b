#pragma once
// Gives a behaviour type T one globally reachable instance, created on first
// use on the SingletonManager's host so that it survives scene loads.
//
//   class GameController : public Singleton<GameController> { ... };
//   GameController::Instance(world()).SelectedLevel = 3;
//
// The most recently attached instance of T is the registered one. Once an
// instance exists it counts as present for the rest of the run: if its host
// is destroyed, the next request re-homes a copy of it (same state, no second
// creation step) on a fresh host instead of handing out a dead object.
// A T that overrides onAttach or onDestroy must call the Singleton versions.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "game/core/singleton_manager.h"

namespace ember {

template <class T>
class Singleton : public BehaviourOf<T> {
  public:
    static T& Instance(World& world) {
        auto& reg = world.statics<Registration>();
        if (T* live = reg._instance.get(); live && !live->object().destroyPending()) return *live;
        SceneObject& host = SingletonManager::hostObject(world);
        if (reg.survivor) {
            std::unique_ptr<T> survivor = std::move(reg.survivor);
            return host.add<T>(*survivor);
        }
        if (T* live = reg._instance.get()) return *live;  // destroyed this frame, never copied yet
        return host.add<T>();
    }

    // The registered instance without creating one; null before first use.
    static T* Existing(World& world) {
        auto& reg = world.statics<Registration>();
        return reg._instance.get();
    }

  protected:
    void onAttach() override {
        BehaviourOf<T>::onAttach();
        this->world().template statics<Registration>()._instance = static_cast<T*>(this);
    }

    void onDestroy() override {
        auto& reg = this->world().template statics<Registration>();
        if (reg._instance.get() == this)
            reg.survivor = std::make_unique<T>(static_cast<const T&>(*this));
    }

  private:
    struct Registration {
        Ref<T> _instance;
        // State of a registered instance whose host went away.
        std::unique_ptr<T> survivor;
    };
};

}  // namespace ember
