#pragma once
// The play scene's landscape settings from assets/world/world.json.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/scenes/props.h"

namespace ember {

struct WorldSettings {
    int columns = 129, rows = 129;
    float cellSize = 4.f;
    // Metres from the eye beyond which the ground is drawn with every 2nd,
    // then every 4th height (eased in before each, so nothing pops).
    std::vector<float> detailDistances{110.f, 240.f};
    // Where the easing into each coarser level starts, metres from the eye.
    std::vector<float> detailEaseFrom{66.f, 206.f};
    // Chunks a side the ground is drawn in: each chunk takes the level of
    // detail its nearest point asks for.
    int chunks = 16;
    unsigned seed = 7;
    float hillHeight = 22.f, hillScale = 120.f, flattenRadius = 22.f;
    Vec2 lakeCentre{-110.f, 60.f};
    float lakeRadius = 55.f, lakeDepth = 9.f;
    float waterLevel = -2.f;
    Vec4 waterColour{0.18f, 0.38f, 0.55f, 0.85f};
    Vec3 helipadSize{14.f, 0.6f, 14.f};
    Vec4 helipadColour{0.35f, 0.36f, 0.38f, 1.f};
    int trees = 420;
    unsigned forestSeed = 11;
    float forestClearRadius = 30.f;
    int houses = 36;
    unsigned townSeed = 5;
    Vec2 townCentre{70.f, -90.f};
    float townRadius = 55.f;
    Vec3 skyTop{0.32f, 0.52f, 0.85f}, skyHorizon{0.78f, 0.86f, 0.95f};
    Vec3 fogColour{0.74f, 0.80f, 0.88f};
    float fogStart = 180.f, fogEnd = 520.f;
    Vec3 sunEuler{48.f, -35.f, 0.f};
    Vec3 sunColour{1.f, 0.96f, 0.88f};
    float sunIntensity = 1.f;
    Vec3 ambient{0.38f, 0.40f, 0.46f};
    props::Looks props;  // from its own file, world/props.json
};

// Missing or broken entries keep their defaults (with a log line).
WorldSettings loadWorldSettings(const std::string& path);

}  // namespace ember
