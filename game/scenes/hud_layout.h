#pragma once
// Where each HUD widget sits and what it shows, as a designer tunes it in
// assets/hud/hud.json: its rectangle (anchor, position, size, pivot), its
// sprite by name, its text size and colour. Widgets are keyed by their
// path under the canvas ("PausePanel/Replay").
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "game/scenes/ui_kit.h"

namespace ember {

struct WidgetLook {
    ui_kit::Rect rect;
    hud_art::Glyph sprite = hud_art::Glyph::none;
    float textSize = 30.f;
    std::optional<Vec4> colour;  // absent: the builder's own colour
};

class HudLayout {
  public:
    static HudLayout load(const std::string& path);

    // The look of one widget. A widget the file does not place is an error
    // in the log (once) and a plain box in the middle of its parent, so a
    // missing entry is seen at once rather than guessed at.
    const WidgetLook& operator[](std::string_view name) const;
    const ui_kit::Rect& rect(std::string_view name) const { return (*this)[name].rect; }
    float textSize(std::string_view name) const { return (*this)[name].textSize; }
    Vec4 colour(std::string_view name, Vec4 fallback) const {
        return (*this)[name].colour.value_or(fallback);
    }
    hud_art::Glyph sprite(std::string_view name) const { return (*this)[name].sprite; }
    // A number of the layout that is not a widget's (a joystick's travel).
    float number(std::string_view name, float fallback) const;

  private:
    std::string file_;
    std::map<std::string, WidgetLook, std::less<>> widgets_;
    std::map<std::string, float, std::less<>> numbers_;
    mutable std::set<std::string, std::less<>> reported_;
    WidgetLook missing_;
};

}  // namespace ember
