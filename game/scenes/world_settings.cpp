#include "game/scenes/world_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace ember {
namespace {

using nlohmann::json;

template <class V>
void readVec(const json& j, const char* key, V& out) {
    if (!j.contains(key)) return;
    const json& a = j[key];
    if (!a.is_array() || int(a.size()) < V::length()) {
        logWarning("world: '", key, "' is not a list of ", V::length(),
                   " numbers; kept the default");
        return;
    }
    for (int i = 0; i < V::length(); ++i)
        if (a[i].is_number()) out[i] = a[i].get<float>();
}

template <class T>
void read(const json& j, const char* key, T& out) {
    if (j.contains(key) && j[key].is_number()) out = j[key].get<T>();
}

}  // namespace

WorldSettings loadWorldSettings(const std::string& path) {
    WorldSettings s;
    std::ifstream in(path);
    if (!in) {
        logError("world: cannot open '", path, "'; using the built-in landscape");
        return s;
    }
    try {
        const json doc = json::parse(in);
        const json t = doc.value("terrain", json::object());
        read(t, "columns", s.columns);
        read(t, "rows", s.rows);
        read(t, "cellSize", s.cellSize);
        read(t, "seed", s.seed);
        read(t, "hillHeight", s.hillHeight);
        read(t, "hillScale", s.hillScale);
        read(t, "flattenRadius", s.flattenRadius);
        readVec(t, "lakeCentre", s.lakeCentre);
        read(t, "lakeRadius", s.lakeRadius);
        read(t, "lakeDepth", s.lakeDepth);
        const json w = doc.value("water", json::object());
        read(w, "level", s.waterLevel);
        readVec(w, "colour", s.waterColour);
        const json h = doc.value("helipad", json::object());
        readVec(h, "size", s.helipadSize);
        readVec(h, "colour", s.helipadColour);
        const json f = doc.value("forest", json::object());
        read(f, "trees", s.trees);
        read(f, "seed", s.forestSeed);
        read(f, "clearRadius", s.forestClearRadius);
        const json town = doc.value("town", json::object());
        read(town, "houses", s.houses);
        read(town, "seed", s.townSeed);
        readVec(town, "centre", s.townCentre);
        read(town, "radius", s.townRadius);
        const json sky = doc.value("sky", json::object());
        readVec(sky, "top", s.skyTop);
        readVec(sky, "horizon", s.skyHorizon);
        const json fog = doc.value("fog", json::object());
        readVec(fog, "colour", s.fogColour);
        read(fog, "start", s.fogStart);
        read(fog, "end", s.fogEnd);
        const json sun = doc.value("sun", json::object());
        readVec(sun, "euler", s.sunEuler);
        readVec(sun, "colour", s.sunColour);
        read(sun, "intensity", s.sunIntensity);
        readVec(sun, "ambient", s.ambient);
    } catch (const std::exception& e) {
        logError("world: '", path, "' cannot be read (", e.what(),
                 "); using the built-in landscape");
        return WorldSettings{};
    }
    if (s.columns < 2 || s.rows < 2 || s.columns > 1025 || s.rows > 1025 || !(s.cellSize > 0.f)) {
        logWarning("world: terrain grid ", s.columns, "x", s.rows, " is unusable; using 129x129");
        s.columns = s.rows = 129;
        s.cellSize = 4.f;
    }
    return s;
}

}  // namespace ember
