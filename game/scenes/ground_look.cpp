#include "game/scenes/ground_look.h"

#include "engine/core/data_file.h"

namespace ember {

GroundLook loadGroundLook(const std::string& path) {
    GroundLook g;
    const DataFile file = DataFile::load(path);
    const DataNode d = file.root();
    g.grass = d.vec3("grass", g.grass, 0.f, 1.f);
    g.grassLight = d.vec3("grassLight", g.grassLight, 0.f, 1.f);
    g.dirt = d.vec3("dirt", g.dirt, 0.f, 1.f);
    g.shore = d.vec3("shore", g.shore, 0.f, 1.f);
    g.rock = d.vec3("rock", g.rock, 0.f, 1.f);
    g.patchSize = d.number("patchSize", g.patchSize, 1.f, 1000.f);
    g.dirtShare = d.number("dirtShare", g.dirtShare, 0.f, 1.f);
    g.shoreHeight = d.number("shoreHeight", g.shoreHeight, 0.f, 20.f);
    g.rockSlope = d.number("rockSlope", g.rockSlope, 0.05f, 10.f);
    g.rockHeight = d.number("rockHeight", g.rockHeight, -100.f, 500.f);
    g.plainWidth = d.number("plainWidth", g.plainWidth, 0.f, 5000.f);
    return g;
}

}  // namespace ember
