#pragma once
// Owns the hidden scene object that hosts the game's single instances. It
// survives every scene load and is made again if something destroyed it.
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace ember {

class World;

class SingletonManager {
  public:
    SingletonManager() = delete;

    // The host, created on first request (and again after it was destroyed).
    static SceneObject& hostObject(World& world);

  private:
    struct State {
        Ref<SceneObject> _hostObject;
    };
};

}  // namespace ember
