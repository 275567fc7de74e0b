#pragma once
// An off-screen colour + depth target a camera can draw into, and that UI
// images or the immediate-mode pass can show.
#include <cstdint>
#include <memory>

#include "engine/render/texture.h"

namespace ember {

class RenderTexture {
  public:
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;
    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int width, int height);
    // Frees the GPU storage; drawing into it again makes new storage.
    void release();
    // A texture handle that draws what the target holds (GPU side only;
    // its CPU pixels are blank).
    std::shared_ptr<const Texture> colourTexture() const;

    // Renderer bookkeeping. The storage matches `revision` once made.
    mutable uint32_t gpuOwner = 0;
    mutable uint32_t framebuffer = 0, colour = 0, depth = 0;
    mutable uint64_t gpuRevision = 0;
    uint64_t revision() const { return revision_; }

  private:
    int width_;
    int height_;
    uint64_t revision_ = 1;
    mutable std::shared_ptr<Texture> texture_;
};

}  // namespace ember
