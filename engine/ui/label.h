#pragma once
// The second toolkit's text label. Unlike Text it carries an alpha of its
// own (fades change it without touching the colour) and it does not catch
// presses unless asked to.
#include <string>

#include "engine/ui/widget_base.h"

namespace ember {

class Label : public ComponentOf<Label, Widget> {
  public:
    Label() { raycastTarget = false; }
    std::string text;
    float fontSize = 28.f;
    Vec4 colour{1.f};
    float alpha = 1.f;
    TextAlign align = TextAlign::centre;
    void drawAt(GuiPass& out, const Placement& at) const override;
};

}  // namespace ember
