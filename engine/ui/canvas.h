#pragma once
// A canvas covers the whole screen. Its widgets are laid out in canvas units
// of the reference resolution, and the canvas scales them to the screen by
// blending the width and height ratios on a log scale: at a 0.5 match a
// screen twice as wide and half as tall keeps the reference scale.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace ember {

class Canvas : public ComponentOf<Canvas> {
  public:
    Canvas() { setKind(Kind::canvas); }
    Vec2 referenceResolution{1280.f, 720.f};
    float matchWidthOrHeight = 0.5f;  // 0 width, 1 height
    // Instead of the blend, the smaller ratio: the whole reference rectangle
    // fits on any screen, and a wider or taller one only adds room.
    bool expand = false;
    int sortOrder = 0;    // higher draws on top and is hit first
    float scale() const;  // screen pixels per canvas unit
    float scaleFor(Vec2 screenSize) const;

  protected:
    void onAttach() override;
    void onDetach() override;
};

}  // namespace ember
