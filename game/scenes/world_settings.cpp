#include "game/scenes/world_settings.h"

#include "engine/core/data_file.h"

namespace ember {

WorldSettings loadWorldSettings(const std::string& path) {
    WorldSettings s;
    const DataNode doc = DataFile::load(path).root();
    const DataNode t = doc.object("terrain");
    // The grid bounds keep the height field's memory and build time sane.
    s.columns = t.integer("columns", s.columns, 2, 1025);
    s.rows = t.integer("rows", s.rows, 2, 1025);
    s.cellSize = t.number("cellSize", s.cellSize, 0.05f, 100.f);
    s.seed = t.seed("seed", s.seed);
    s.hillHeight = t.number("hillHeight", s.hillHeight);
    s.hillScale = t.number("hillScale", s.hillScale);
    s.flattenRadius = t.number("flattenRadius", s.flattenRadius);
    s.lakeCentre = t.vec2("lakeCentre", s.lakeCentre);
    s.lakeRadius = t.number("lakeRadius", s.lakeRadius);
    s.lakeDepth = t.number("lakeDepth", s.lakeDepth);
    const DataNode w = doc.object("water");
    s.waterLevel = w.number("level", s.waterLevel);
    s.waterColour = w.vec4("colour", s.waterColour);
    const DataNode h = doc.object("helipad");
    s.helipadSize = h.vec3("size", s.helipadSize);
    s.helipadColour = h.vec4("colour", s.helipadColour);
    const DataNode f = doc.object("forest");
    s.trees = f.integer("trees", s.trees, 0, 5000);
    s.forestSeed = f.seed("seed", s.forestSeed);
    s.forestClearRadius = f.number("clearRadius", s.forestClearRadius);
    const DataNode town = doc.object("town");
    s.houses = town.integer("houses", s.houses, 0, 1000);
    s.townSeed = town.seed("seed", s.townSeed);
    s.townCentre = town.vec2("centre", s.townCentre);
    s.townRadius = town.number("radius", s.townRadius);
    const DataNode sky = doc.object("sky");
    s.skyTop = sky.vec3("top", s.skyTop);
    s.skyHorizon = sky.vec3("horizon", s.skyHorizon);
    const DataNode fog = doc.object("fog");
    s.fogColour = fog.vec3("colour", s.fogColour);
    s.fogStart = fog.number("start", s.fogStart);
    s.fogEnd = fog.number("end", s.fogEnd);
    const DataNode sun = doc.object("sun");
    s.sunEuler = sun.vec3("euler", s.sunEuler);
    s.sunColour = sun.vec3("colour", s.sunColour);
    s.sunIntensity = sun.number("intensity", s.sunIntensity);
    s.ambient = sun.vec3("ambient", s.ambient);
    return s;
}

}  // namespace ember
