/*
 * Reads the landscape file section by section into a WorldSettings that starts out filled with its
 * defaults. Each read passes the field's current value as the fallback along with the range it
 * accepts, so the ranges here are the contract the terrain and scene code can rely on. One rule
 * that spans two fields, the fog distances, is checked after both are read. The `props` member is
 * not filled here.
 */
#include "game/scenes/world_settings.h"

#include "engine/core/data_file.h"
#include "engine/core/log.h"

namespace ember {

namespace {
// Metres from the helipad that anything on the map may lie; the shipped
// ground spans about 260 m each way.
constexpr float kMap = 1000.f;
}  // namespace

WorldSettings loadWorldSettings(const std::string& path) {
    WorldSettings s;
    const DataNode doc = DataFile::load(path).root();
    const DataNode t = doc.object("terrain");
    // The grid bounds keep the height field's memory and build time sane.
    s.columns = t.integer("columns", s.columns, 2, 1025);
    // At least 2, because the ground's half length is built from rows - 1 and the rim calculation
    // divides by it; a single row would make it 0. At the upper bound of both counts the grid
    // holds 1,050,625 heights.
    s.rows = t.integer("rows", s.rows, 2, 1025);
    // The cell size also scales the half extents, so it must stay above 0 for the same reason.
    s.cellSize = t.number("cellSize", s.cellSize, 0.05f, 100.f);
    s.detailDistances = t.numbers("detailDistances", s.detailDistances, 1.f, 100000.f);
    s.detailEaseFrom = t.numbers("detailEaseFrom", s.detailEaseFrom, 0.f, 100000.f);
    s.chunks = t.integer("chunks", s.chunks, 1, 64);
    s.seed = t.seed("seed", s.seed);
    s.hillHeight = t.number("hillHeight", s.hillHeight, 0.f, 200.f);
    // The hills' wavelength divides positions: 0 would make the ground
    // non-finite.
    s.hillScale = t.number("hillScale", s.hillScale, 1.f, 5000.f);
    // 0 is allowed here and for the lake radius: the distance ratio is then infinite, or not a
    // number at the very centre, and the terrain's comparisons fail, which leaves the feature out.
    s.flattenRadius = t.number("flattenRadius", s.flattenRadius, 0.f, kMap);
    s.lakeCentre = t.vec2("lakeCentre", s.lakeCentre, -kMap, kMap);
    s.lakeRadius = t.number("lakeRadius", s.lakeRadius, 0.f, kMap);
    s.lakeDepth = t.number("lakeDepth", s.lakeDepth, 0.f, 100.f);
    const DataNode w = doc.object("water");
    s.waterLevel = w.number("level", s.waterLevel, -100.f, 200.f);
    s.waterColour = w.vec4("colour", s.waterColour, 0.f, 1.f);
    const DataNode h = doc.object("helipad");
    s.helipadSize = h.vec3("size", s.helipadSize, 0.1f, 100.f);
    s.helipadColour = h.vec4("colour", s.helipadColour, 0.f, 1.f);
    const DataNode f = doc.object("forest");
    s.trees = f.integer("trees", s.trees, 0, 5000);
    s.forestSeed = f.seed("seed", s.forestSeed);
    s.forestClearRadius = f.number("clearRadius", s.forestClearRadius, 0.f, kMap);
    const DataNode town = doc.object("town");
    s.houses = town.integer("houses", s.houses, 0, 1000);
    s.townSeed = town.seed("seed", s.townSeed);
    s.townCentre = town.vec2("centre", s.townCentre, -kMap, kMap);
    s.townRadius = town.number("radius", s.townRadius, 0.f, kMap);
    const DataNode sky = doc.object("sky");
    s.skyTop = sky.vec3("top", s.skyTop, 0.f, 1.f);
    s.skyHorizon = sky.vec3("horizon", s.skyHorizon, 0.f, 1.f);
    const DataNode fog = doc.object("fog");
    s.fogColour = fog.vec3("colour", s.fogColour, 0.f, 1.f);
    s.fogStart = fog.number("start", s.fogStart, 0.f, 10000.f);
    s.fogEnd = fog.number("end", s.fogEnd, 1.f, 20000.f);
    // Each distance can be within its own range and still clash with the other. A start of 180
    // with an end of 100 is logged and becomes an end of 181.
    if (s.fogEnd <= s.fogStart) {
        fog.warn("end",
                 concat("is not beyond 'start' (", s.fogStart, "); set to ", s.fogStart + 1.f));
        s.fogEnd = s.fogStart + 1.f;
    }
    const DataNode sun = doc.object("sun");
    s.sunEuler = sun.vec3("euler", s.sunEuler, -360.f, 360.f);
    s.sunColour = sun.vec3("colour", s.sunColour, 0.f, 1.f);
    s.sunIntensity = sun.number("intensity", s.sunIntensity, 0.f, 10.f);
    // Ambient light is read from the "sun" section, though it is a field of its own.
    s.ambient = sun.vec3("ambient", s.ambient, 0.f, 1.f);
    return s;
}

}  // namespace ember
