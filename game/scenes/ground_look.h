#pragma once
// How the play scene's ground is painted, from assets/world/ground.json:
// grass in two shades mixed by broad patches, bare dirt in some patches,
// sand on the lake shore and rock on steep or high ground. The colours go
// on the terrain's vertices, so the ground needs no texture.
#include <string>

#include "engine/core/math.h"

namespace ember {

struct GroundLook {
    Vec3 grass{0.36f, 0.56f, 0.25f};
    Vec3 grassLight{0.55f, 0.66f, 0.30f};
    Vec3 dirt{0.52f, 0.43f, 0.30f};
    Vec3 shore{0.70f, 0.64f, 0.46f};
    Vec3 rock{0.50f, 0.49f, 0.46f};
    float patchSize = 60.f;    // metres across a patch of grass shade or dirt
    float dirtShare = 0.18f;   // how much of the ground is bare
    float shoreHeight = 1.6f;  // metres above the water that are shore
    float rockSlope = 0.55f;   // rise per metre where rock starts to show
    float rockHeight = 18.f;   // height where hilltops turn to rock
    // The plain around the playing field, so the ground runs into the fog
    // rather than ending at an edge: its width beyond the field, in metres.
    float plainWidth = 900.f;
};

// Missing or broken entries keep their defaults (with a warning).
GroundLook loadGroundLook(const std::string& path);

}  // namespace ember
