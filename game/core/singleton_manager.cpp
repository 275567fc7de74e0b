#include "game/core/singleton_manager.h"

#include "engine/core/world.h"

namespace ember {

SceneObject& SingletonManager::hostObject(World& world) {
    auto& state = world.statics<State>();
    SceneObject* host = state._hostObject.get();
    // A host already marked for destruction would take a new instance with it.
    if (!host || host->destroyPending()) {
        host = &world.create("-SingletonManager");
        world.keepAcrossLoads(*host);
        state._hostObject = host;
    }
    return *host;
}

}  // namespace ember
