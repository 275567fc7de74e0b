#include "game/scenes/level_layouts.h"

#include <array>

#include "engine/core/data_file.h"
#include "engine/core/log.h"

namespace ember {
namespace {

constexpr std::array<std::string_view, 3> hurdleKinds{"powerline", "tower", "crane"};
// Metres from the helipad that a site, hurdle or camera may lie.
constexpr float kMap = 1000.f;
// More hurdles than a pilot could ever thread; each one is a few objects.
constexpr size_t kMaxHurdles = 64;

HurdleLayout readHurdle(const DataNode& j) {
    HurdleLayout h;
    const std::string kind = j.choice("kind", "tower", hurdleKinds);
    h.kind = kind == "powerline" ? HurdleLayout::Kind::powerline
             : kind == "crane"   ? HurdleLayout::Kind::crane
                                 : HurdleLayout::Kind::tower;
    h.from = j.vec2("from", h.from, -kMap, kMap);
    h.to = j.vec2("to", h.to, -kMap, kMap);
    h.at = j.vec2("at", h.at, -kMap, kMap);
    h.height = j.number("height", h.height, 2.f, 200.f);
    h.yaw = j.number("yaw", h.yaw, -360.f, 360.f);
    return h;
}

LevelLayout readLevel(const DataNode& j, size_t index) {
    LevelLayout l;
    l.name = j.text("name", "Level " + std::to_string(index + 1));
    // A level needs some time on the clock; a day is more than any level wants.
    l.timeMinutes = j.number("timeMinutes", l.timeMinutes, 0.05f, 1440.f);
    l.target = j.vec2("target", l.target, -kMap, kMap);
    l.fireKind = j.object("fire").text("kind", l.fireKind);
    const DataNode intro = j.object("introCamera");
    l.introPosition = intro.vec3("position", l.introPosition, -kMap, kMap);
    l.introEuler = intro.vec3("euler", l.introEuler, -360.f, 360.f);
    std::vector<DataNode> hurdles = j.list("hurdles");
    if (hurdles.size() > kMaxHurdles) {
        j.warn("hurdles", concat("holds ", hurdles.size(), " hurdles, more than ", kMaxHurdles,
                                 "; the first ", kMaxHurdles, " are kept"));
        hurdles.resize(kMaxHurdles);
    }
    for (const DataNode& h : hurdles) l.hurdles.push_back(readHurdle(h));
    return l;
}

LevelLayout plainLevel(size_t index) {
    LevelLayout plain;
    plain.name = "Level " + std::to_string(index + 1);
    plain.target = {0.f, 60.f + 10.f * float(index)};
    return plain;
}

}  // namespace

std::vector<LevelLayout> loadLevelLayouts(const std::string& path, size_t count) {
    const DataNode root = DataFile::load(path).root();
    std::vector<LevelLayout> levels;
    const std::vector<DataNode> list = root.list("levels");
    for (size_t i = 0; i < list.size(); ++i) levels.push_back(readLevel(list[i], i));
    // A mission is a fixed number of levels: say so rather than cut or
    // pad quietly.
    if (levels.size() != count) {
        root.error("levels",
                   concat("holds ", levels.size(), " level set-ups; a mission has ", count,
                          levels.size() < count ? ", the missing ones are plain set-ups"
                                                : ", the ones after that are not played"));
        levels.resize(std::min(levels.size(), count));
        while (levels.size() < count) levels.push_back(plainLevel(levels.size()));
    }
    return levels;
}

}  // namespace ember
