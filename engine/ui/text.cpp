/*
 * Queues text for both toolkits' widgets, sized by the vertical unit: 28 at a unit of 2 draws at
 * 56 pixels.
 */
#include "engine/ui/text.h"

namespace ember {

void queueText(GuiPass& out, const Placement& at, const std::string& text, float fontSize,
               const Vec4& colour, TextAlign align) {
    if (text.empty()) return;
    out.drawText(at.rect, text, fontSize * at.unit.y, colour, align);
}

void Text::drawAt(GuiPass& out, const Placement& at) const {
    queueText(out, at, text, fontSize, colour, align);
}

}  // namespace ember
