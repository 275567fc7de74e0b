#pragma once
// The ten level set-ups of the play scene as a designer writes them in
// assets/levels/levels.json: site, time limit, intro camera and hurdles.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace ember {

struct HurdleLayout {
    enum class Kind { powerline, tower, crane };
    Kind kind = Kind::tower;
    Vec2 from{0.f}, to{0.f};  // power line ends, ground plane (x, z)
    Vec2 at{0.f};             // tower or crane foot
    float height = 20.f;      // metres above the ground
    float yaw = 0.f;          // crane jib heading, degrees
};

struct LevelLayout {
    std::string name;
    float timeMinutes = 5.f;
    Vec2 target{0.f, 60.f};
    std::string fireKind = "house";
    Vec3 introPosition{20.f, 24.f, 20.f};
    Vec3 introEuler{22.f, 0.f, 0.f};
    std::vector<HurdleLayout> hurdles;
};

// Reads the level file. Fields it cannot read are logged and keep their
// defaults; a file with other than `count` levels is logged as an error and
// the scene still gets `count` set-ups (plain ones fill a gap).
std::vector<LevelLayout> loadLevelLayouts(const std::string& path, size_t count = 10);

}  // namespace ember
