#pragma once
// A line of text drawn inside the widget's rectangle, aligned left, centred
// or right; the size is in canvas units and scales with the canvas.
#include <string>

#include "engine/ui/widget_base.h"

namespace ember {

class Text : public ComponentOf<Text, Widget> {
  public:
    std::string text;
    float fontSize = 28.f;
    Vec4 colour{1.f};
    TextAlign align = TextAlign::centre;
    void drawAt(GuiPass& out, const Placement& at) const override;
};

// Shared by both toolkits' text widgets.
void queueText(GuiPass& out, const Placement& at, const std::string& text, float fontSize,
               const Vec4& colour, TextAlign align);

}  // namespace ember
