#pragma once
// The scene registry: every scene by name with its build index (the order of
// registration) and the builder that creates its objects.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ember {

class World;

struct SceneEntry {
    std::string name;
    std::function<void(World&)> build;
    // Work done before activation during a background load, one step per
    // frame (warming caches); the progress value follows these steps.
    std::vector<std::function<void(World&)>> preload;
};

// A background load in progress. progress runs from 0 to 0.9 while the
// preload steps run, holds at exactly 0.9 while allowActivation is false,
// and becomes 1 with done once the scene has replaced the current one.
// Compare it with the float 0.9f: the double 0.9 is a hair above it.
struct SceneLoad {
    int index = -1;
    float progress = 0.f;
    bool allowActivation = true;
    bool done = false;
    size_t stepsDone = 0;
};

class SceneRegistry {
  public:
    int add(SceneEntry entry);
    int add(std::string name, std::function<void(World&)> build) {
        return add(SceneEntry{std::move(name), std::move(build), {}});
    }
    int indexOf(const std::string& name) const;  // -1 if absent
    const SceneEntry* at(int index) const;
    int count() const { return int(entries_.size()); }

  private:
    std::vector<SceneEntry> entries_;
};

}  // namespace ember
