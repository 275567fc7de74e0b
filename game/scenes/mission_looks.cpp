/*
 * Reads the missions file into a list of looks, picks one by its 1-based number and copies its sky
 * into the world settings. Values missing from the file fall back to the defaults of the structs,
 * so callers get a complete look for each mission.
 */
#include "game/scenes/mission_looks.h"

#include <algorithm>

#include "engine/core/data_file.h"
#include "game/scenes/world_settings.h"

namespace ember {

std::vector<MissionLook> loadMissionLooks(const std::string& path) {
    std::vector<MissionLook> out;
    const DataFile file = DataFile::load(path);
    for (const DataNode& m : file.root().list("missions")) {
        MissionLook look;
        // The list's size before the push numbers the mission, so the first unnamed entry is
        // "Mission 1".
        look.name = m.text("name", "Mission " + std::to_string(out.size() + 1));
        look.blurb = m.text("blurb", look.blurb);
        look.cardTop = m.vec4("cardTop", look.cardTop, 0.f, 1.f);
        look.cardBottom = m.vec4("cardBottom", look.cardBottom, 0.f, 1.f);
        if (m.has("sky")) {
            const DataNode s = m.object("sky");
            // A sky that sets just some values takes the rest from MissionSky's defaults, not from
            // world.json.
            MissionSky sky;
            sky.skyTop = s.vec3("top", sky.skyTop, 0.f, 1.f);
            sky.skyHorizon = s.vec3("horizon", sky.skyHorizon, 0.f, 1.f);
            sky.fogColour = s.vec3("fog", sky.fogColour, 0.f, 1.f);
            sky.sunEuler = s.vec3("sunEuler", sky.sunEuler, -360.f, 360.f);
            sky.sunColour = s.vec3("sunColour", sky.sunColour, 0.f, 4.f);
            sky.sunIntensity = s.number("sunIntensity", sky.sunIntensity, 0.f, 4.f);
            sky.ambient = s.vec3("ambient", sky.ambient, 0.f, 1.f);
            look.sky = sky;
        }
        out.push_back(look);
    }
    // Fills up to three with numbered plain looks, which have no sky of their own. An empty list
    // thus gives "Mission 1" to "Mission 3".
    while (out.size() < 3) {
        MissionLook plain;
        plain.name = "Mission " + std::to_string(out.size() + 1);
        out.push_back(plain);
    }
    return out;
}

// Number 0 gives the first look and 5 out of 3 the third. The list must not be empty, and the
// reference lasts no longer than the list.
const MissionLook& missionLook(const std::vector<MissionLook>& looks, int number) {
    return looks[size_t(std::clamp(number, 1, int(looks.size())) - 1)];
}

void applyMissionSky(WorldSettings& settings, const MissionLook& look) {
    // Without a sky the settings stay exactly as loaded.
    if (!look.sky) return;
    const MissionSky& s = *look.sky;
    settings.skyTop = s.skyTop;
    settings.skyHorizon = s.skyHorizon;
    settings.fogColour = s.fogColour;
    settings.sunEuler = s.sunEuler;
    settings.sunColour = s.sunColour;
    settings.sunIntensity = s.sunIntensity;
    settings.ambient = s.ambient;
}

}  // namespace ember
