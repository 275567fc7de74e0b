#pragma once
// What the renderer draws on: a window's GL context. The window backend
// implements it; the renderer never sees SDL.
#include "engine/core/math.h"

namespace ember {

class RenderSurface {
  public:
    virtual ~RenderSurface() = default;
    // Pixels of the default framebuffer (high-DPI drawable size); 0 when minimised.
    virtual Vec2 drawableSize() const = 0;
    // Makes this surface's GL context current on the calling thread.
    virtual void makeCurrent() = 0;
};

}  // namespace ember
