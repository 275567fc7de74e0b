#include "game/scenes/level_layouts.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace ember {
namespace {

using nlohmann::json;

Vec2 readVec2(const json& j, Vec2 fallback) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>()};
}

Vec3 readVec3(const json& j, Vec3 fallback) {
    if (!j.is_array() || j.size() != 3) return fallback;
    for (auto& v : j)
        if (!v.is_number()) return fallback;
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

HurdleLayout readHurdle(const json& j) {
    HurdleLayout h;
    const std::string kind = j.value("kind", "tower");
    if (kind == "powerline") {
        h.kind = HurdleLayout::Kind::powerline;
    } else if (kind == "crane") {
        h.kind = HurdleLayout::Kind::crane;
    } else {
        if (kind != "tower") logWarning("levels: unknown hurdle kind '", kind, "', using a tower");
        h.kind = HurdleLayout::Kind::tower;
    }
    h.from = readVec2(j.value("from", json()), h.from);
    h.to = readVec2(j.value("to", json()), h.to);
    h.at = readVec2(j.value("at", json()), h.at);
    h.height = std::max(2.f, j.value("height", h.height));
    h.yaw = j.value("yaw", h.yaw);
    return h;
}

LevelLayout readLevel(const json& j, size_t index) {
    LevelLayout l;
    l.name = j.value("name", "Level " + std::to_string(index + 1));
    l.timeMinutes = j.value("timeMinutes", 5.f);
    if (!(l.timeMinutes > 0.f)) {
        logWarning("levels: level ", index + 1, " has no usable time limit; five minutes");
        l.timeMinutes = 5.f;
    }
    l.target = readVec2(j.value("target", json()), l.target);
    if (j.contains("fire") && j["fire"].is_object())
        l.fireKind = j["fire"].value("kind", l.fireKind);
    if (j.contains("introCamera") && j["introCamera"].is_object()) {
        l.introPosition = readVec3(j["introCamera"].value("position", json()), l.introPosition);
        l.introEuler = readVec3(j["introCamera"].value("euler", json()), l.introEuler);
    }
    if (j.contains("hurdles") && j["hurdles"].is_array())
        for (auto& h : j["hurdles"])
            if (h.is_object()) l.hurdles.push_back(readHurdle(h));
    return l;
}

}  // namespace

std::vector<LevelLayout> loadLevelLayouts(const std::string& path, size_t count) {
    std::vector<LevelLayout> levels;
    std::ifstream in(path);
    if (!in) {
        logError("levels: cannot open '", path, "'; using plain level set-ups");
    } else {
        try {
            const json doc = json::parse(in);
            const json& list = doc.at("levels");
            for (size_t i = 0; i < list.size() && levels.size() < count; ++i)
                levels.push_back(readLevel(list[i].is_object() ? list[i] : json::object(), i));
        } catch (const std::exception& e) {
            logError("levels: '", path, "' cannot be read (", e.what(),
                     "); using plain level set-ups");
            levels.clear();
        }
    }
    while (levels.size() < count) {
        LevelLayout plain;
        plain.name = "Level " + std::to_string(levels.size() + 1);
        plain.target = {0.f, 60.f + 10.f * float(levels.size())};
        levels.push_back(plain);
    }
    return levels;
}

}  // namespace ember
