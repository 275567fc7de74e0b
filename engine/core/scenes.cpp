/*
 * Keeps scene entries in a vector whose positions serve as build indices, and finds them by name
 * with a linear scan.
 */
#include "engine/core/scenes.h"

namespace ember {

int SceneRegistry::add(SceneEntry entry) {
    const int existing = indexOf(entry.name);
    // Registering a name again replaces its entry in place, so its build index stays valid.
    if (existing >= 0) {
        entries_[existing] = std::move(entry);
        return existing;
    }
    entries_.push_back(std::move(entry));
    return int(entries_.size()) - 1;
}

int SceneRegistry::indexOf(const std::string& name) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return int(i);
    return -1;
}

const SceneEntry* SceneRegistry::at(int index) const {
    if (index < 0 || index >= int(entries_.size())) return nullptr;
    return &entries_[index];
}

}  // namespace ember
