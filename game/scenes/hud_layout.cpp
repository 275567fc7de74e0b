/*
 * Reads the layout file into two maps, one of widget looks and one of plain numbers, and answers
 * lookups by name. Loading starts each widget from a default WidgetLook, so fields the file leaves
 * out keep their defaults. A lookup that finds nothing logs the name once and returns a fallback,
 * so callers need no check of their own.
 */
#include "game/scenes/hud_layout.h"

#include <array>

#include "engine/core/data_file.h"
#include "engine/core/log.h"

namespace ember {
namespace {

using hud_art::Glyph;

// The anchor is a fraction of the parent, with y running downwards: {0, 0} is the top left corner,
// {1, 1} the bottom right.
struct Named {
    std::string_view name;
    Vec2 anchor;
};
constexpr std::array<Named, 9> anchors{{{"topLeft", {0.f, 0.f}},
                                        {"top", {0.5f, 0.f}},
                                        {"topRight", {1.f, 0.f}},
                                        {"left", {0.f, 0.5f}},
                                        {"centre", {0.5f, 0.5f}},
                                        {"right", {1.f, 0.5f}},
                                        {"bottomLeft", {0.f, 1.f}},
                                        {"bottom", {0.5f, 1.f}},
                                        {"bottomRight", {1.f, 1.f}}}};
// Must keep the order of hud_art::Glyph, since readWidget casts the index to it: "drop" is at
// index 7, and so is Glyph::drop. A new glyph goes into the same place in both.
constexpr std::array<std::string_view, 11> spriteNames{
    "none",  "arrowUp", "arrowDown", "arrowLeft", "arrowRight", "plus",
    "minus", "drop",    "pause",     "ring",      "dot"};

Vec2 readAnchor(const DataNode& w, Vec2 def) {
    if (!w.has("anchor")) return def;
    // The accepted names are taken from the table itself, so a new anchor needs adding only there.
    std::array<std::string_view, anchors.size()> names;
    for (size_t i = 0; i < anchors.size(); ++i) names[i] = anchors[i].name;
    const std::string name = w.choice("anchor", "centre", names);
    for (const Named& a : anchors)
        if (a.name == name) return a.anchor;
    return def;
}

WidgetLook readWidget(const DataNode& w) {
    WidgetLook look;
    look.rect.anchor = readAnchor(w, look.rect.anchor);
    look.rect.position = w.vec2("position", look.rect.position, -10000.f, 10000.f);
    look.rect.size = w.vec2("size", look.rect.size, 0.f, 10000.f);
    look.rect.pivot = w.vec2("pivot", look.rect.pivot, 0.f, 1.f);
    const std::string sprite = w.choice("sprite", "none", spriteNames);
    for (size_t i = 0; i < spriteNames.size(); ++i)
        if (spriteNames[i] == sprite) look.sprite = Glyph(i);
    look.textSize = w.number("textSize", look.textSize, 1.f, 400.f);
    // Left empty unless the file gives a colour, so that value_or in the builder can tell "not
    // set" from white.
    if (w.has("colour")) look.colour = w.vec4("colour", Vec4(1.f), 0.f, 1.f);
    return look;
}

}  // namespace

HudLayout HudLayout::load(const std::string& path) {
    HudLayout layout;
    const DataFile file = DataFile::load(path);
    layout.file_ = file.name();
    const DataNode widgets = file.root().object("widgets");
    for (const std::string& name : widgets.keys()) {
        const DataNode w = widgets.object(name);
        // An entry that is not an object is left out, and is reported as missing when it is looked
        // up.
        if (w.isObject()) layout.widgets_[name] = readWidget(w);
    }
    const DataNode numbers = file.root().object("numbers");
    for (const std::string& name : numbers.keys())
        layout.numbers_[name] = numbers.number(name, 0.f, -10000.f, 10000.f);
    return layout;
}

// The reference points into this layout, so it is valid only while the layout lives.
const WidgetLook& HudLayout::operator[](std::string_view name) const {
    if (auto it = widgets_.find(name); it != widgets_.end()) return it->second;
    // insert reports true only for a name not yet in the set, which keeps repeated lookups from
    // flooding the log.
    if (reported_.insert(std::string(name)).second)
        logError(file_, ": 'widgets.", name, "' is missing; the widget sits in the middle");
    return missing_;
}

float HudLayout::number(std::string_view name, float fallback) const {
    if (auto it = numbers_.find(name); it != numbers_.end()) return it->second;
    if (reported_.insert(std::string(name)).second)
        logError(file_, ": 'numbers.", name, "' is missing; kept ", fallback);
    return fallback;
}

}  // namespace ember
