#include "game/scenes/ground_look.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace ember {
namespace {

using nlohmann::json;

void readColour(const json& j, const char* key, Vec3& out) {
    if (!j.contains(key)) return;
    const json& a = j[key];
    if (!a.is_array() || a.size() < 3 || !a[0].is_number() || !a[1].is_number() ||
        !a[2].is_number()) {
        logWarning("ground: '", key, "' is not a list of 3 numbers; kept the default");
        return;
    }
    out = Vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
}

void read(const json& j, const char* key, float& out) {
    if (j.contains(key) && j[key].is_number()) out = j[key].get<float>();
}

}  // namespace

GroundLook loadGroundLook(const std::string& path) {
    GroundLook g;
    std::ifstream in(path);
    if (!in) {
        logError("ground: cannot open '", path, "'; using the built-in colours");
        return g;
    }
    try {
        const json doc = json::parse(in);
        readColour(doc, "grass", g.grass);
        readColour(doc, "grassLight", g.grassLight);
        readColour(doc, "dirt", g.dirt);
        readColour(doc, "shore", g.shore);
        readColour(doc, "rock", g.rock);
        read(doc, "patchSize", g.patchSize);
        read(doc, "dirtShare", g.dirtShare);
        read(doc, "shoreHeight", g.shoreHeight);
        read(doc, "rockSlope", g.rockSlope);
        read(doc, "rockHeight", g.rockHeight);
        read(doc, "plainWidth", g.plainWidth);
    } catch (const std::exception& e) {
        logError("ground: '", path, "' cannot be read (", e.what(),
                 "); using the built-in colours");
        return GroundLook{};
    }
    g.patchSize = std::max(g.patchSize, 1.f);
    g.plainWidth = std::clamp(g.plainWidth, 0.f, 5000.f);
    return g;
}

}  // namespace ember
