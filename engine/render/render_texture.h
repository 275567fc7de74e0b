#pragma once
// An off-screen colour + depth target a camera can draw into, and that UI
// images or the immediate-mode pass can show.
#include <cstdint>
#include <memory>

#include "engine/render/texture.h"

namespace ember {

class RenderTexture {
public:
    RenderTexture(int width, int height) : width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int width, int height);
    // A texture handle that draws what the target holds (GPU side only;
    // its CPU pixels are blank).
    std::shared_ptr<const Texture> colourTexture() const;

    mutable uint32_t framebuffer = 0, colour = 0, depth = 0;  // renderer bookkeeping

private:
    int width_;
    int height_;
    mutable std::shared_ptr<Texture> texture_;
};

}  // namespace ember
