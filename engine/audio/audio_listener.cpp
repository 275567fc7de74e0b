/*
 * Adds each listener to the audio system's list when it attaches and takes it out on detach, so no
 * detached listener stays listed.
 */
#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system_impl.h"
#include "engine/core/world.h"

namespace ember {

void AudioListener::onAttach() {
    world().subsystem<AudioSystem>().impl().listeners.push_back(this);
}

void AudioListener::onDetach() {
    if (auto* system = world().findSubsystem<AudioSystem>()) {
        auto& list = system->impl().listeners;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

}  // namespace ember
