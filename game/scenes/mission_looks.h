#pragma once
// The missions as a designer writes them in assets/levels/missions.json:
// each mission's name and card colours on the selection screen, and the sky
// its levels are flown under (day, dusk, night). A mission without a sky
// keeps the landscape's own from world.json.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace ember {

struct WorldSettings;

struct MissionSky {
    Vec3 skyTop{0.32f, 0.52f, 0.85f}, skyHorizon{0.78f, 0.86f, 0.95f};
    Vec3 fogColour{0.74f, 0.80f, 0.88f};
    Vec3 sunEuler{48.f, -35.f, 0.f};
    Vec3 sunColour{1.f, 0.96f, 0.88f};
    float sunIntensity = 1.f;
    Vec3 ambient{0.38f, 0.40f, 0.46f};
};

struct MissionLook {
    std::string name;
    std::string blurb;
    Vec4 cardTop{0.3f, 0.5f, 0.9f, 1.f};
    Vec4 cardBottom{0.5f, 0.7f, 0.4f, 1.f};
    std::optional<MissionSky> sky;
};

// Always at least three missions; entries it cannot read keep plain looks.
std::vector<MissionLook> loadMissionLooks(const std::string& path);
// The look of mission `number` (1-based), the last one past the end.
const MissionLook& missionLook(const std::vector<MissionLook>& looks, int number);
void applyMissionSky(WorldSettings& settings, const MissionLook& look);

}  // namespace ember
