#pragma once
// The rule of the services that outlive scenes (the ads service, the
// cross-promotion catalogue): the first instance takes the world's slot and
// stays across scene loads; a later copy, say from the next scene's data,
// removes its own object and must do nothing more.
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace ember {

// True when `self` is (now) the one instance; false for a copy, whose
// object is already on its way out.
template <class T>
bool claimSoleInstance(T& self, Ref<T>& slot) {
    if (slot && slot.get() != &self) {
        self.world().destroy(self.object());
        return false;
    }
    slot = &self;
    self.world().keepAcrossLoads(self.object());
    return true;
}

}  // namespace ember
