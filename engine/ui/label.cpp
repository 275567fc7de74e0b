/*
 * Draws through queueText, with alpha multiplied into the colour's own.
 */
#include "engine/ui/label.h"

#include "engine/ui/text.h"

namespace ember {

void Label::drawAt(GuiPass& out, const Placement& at) const {
    queueText(out, at, text, fontSize, colour * Vec4(1.f, 1.f, 1.f, alpha), align);
}

}  // namespace ember
