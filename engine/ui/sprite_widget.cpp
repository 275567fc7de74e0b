/*
 * Queues one textured rectangle with alpha folded into the colour; a sprite lacking a texture
 * draws nothing.
 */
#include "engine/ui/sprite_widget.h"

#include "engine/ui/image.h"

namespace ember {

void SpriteWidget::drawAt(GuiPass& out, const Placement& at) const {
    if (!sprite || !sprite->texture) return;
    out.drawTexture(at.rect, sprite->texture, colour * Vec4(1.f, 1.f, 1.f, alpha),
                    spriteUv(*sprite));
}

}  // namespace ember
