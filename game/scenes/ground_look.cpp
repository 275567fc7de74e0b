/*
 * Overlays the ground file's entries on the built-in look, one bounded read per field, with colour
 * channels kept between 0 and 1.
 */
#include "game/scenes/ground_look.h"

#include "engine/core/data_file.h"

namespace ember {

GroundLook loadGroundLook(const std::string& path) {
    GroundLook g;
    const DataNode doc = DataFile::load(path).root();
    g.grass = doc.vec3("grass", g.grass, 0.f, 1.f);
    g.grassLight = doc.vec3("grassLight", g.grassLight, 0.f, 1.f);
    g.dirt = doc.vec3("dirt", g.dirt, 0.f, 1.f);
    g.shore = doc.vec3("shore", g.shore, 0.f, 1.f);
    g.rock = doc.vec3("rock", g.rock, 0.f, 1.f);
    // The range starts at 1, not 0, because a patch needs some width.
    g.patchSize = doc.number("patchSize", g.patchSize, 1.f, 10000.f);
    g.dirtShare = doc.number("dirtShare", g.dirtShare, 0.f, 1.f);
    g.shoreHeight = doc.number("shoreHeight", g.shoreHeight, 0.f, 100.f);
    g.rockSlope = doc.number("rockSlope", g.rockSlope, 0.f, 100.f);
    // May be negative, unlike the shore height, which is measured up from the water.
    g.rockHeight = doc.number("rockHeight", g.rockHeight, -1000.f, 1000.f);
    g.plainWidth = doc.number("plainWidth", g.plainWidth, 0.f, 5000.f);
    return g;
}

}  // namespace ember
