#pragma once
// A texture: RGBA8 pixels kept on the CPU (so headless runs, decoders and
// tests can make and read them) and uploaded by the renderer when first drawn
// or after a change. Rows run top to bottom.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace ember {

class Texture {
  public:
    Texture(int width, int height, std::vector<uint8_t> rgba);
    static std::shared_ptr<Texture> solid(int width, int height, uint8_t r, uint8_t g, uint8_t b,
                                          uint8_t a = 255);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Changing the pixels bumps the version so the renderer re-uploads.
    void setPixels(std::vector<uint8_t> rgba);
    // Takes a new size with its pixels (an image decoded into a placeholder).
    void replace(int width, int height, std::vector<uint8_t> rgba);
    uint64_t version() const { return version_; }

    // Renderer bookkeeping: which renderer holds the uploaded copy, its GL
    // name and the pixel version it holds.
    mutable uint32_t gpuOwner = 0;
    mutable uint32_t gpuHandle = 0;
    mutable uint64_t gpuVersion = 0;
    // Set for a render texture's colour: it lives only on the GPU, its CPU
    // pixels are blank and its rows run bottom to top.
    mutable const void* renderTarget = nullptr;

  private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

// A rectangle of a texture, in pixels of that texture.
struct Sprite {
    std::shared_ptr<const Texture> texture;
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    // Normalised point of the rectangle the sprite is placed by, and how
    // many of its pixels make one world unit.
    float pivotX = 0.5f, pivotY = 0.5f;
    float pixelsPerUnit = 100.f;
    // Nine-slice borders in pixels of the texture (left, top, right,
    // bottom): images stretch only the middle, so rounded corners keep their
    // shape and size at any size. Each border pixel covers `borderScale`
    // units on the screen. All zero: the whole sprite stretches.
    Vec4 border{0.f};
    float borderScale = 1.f;
    bool sliced() const { return border != Vec4(0.f); }
    static std::shared_ptr<Sprite> whole(std::shared_ptr<const Texture> texture);
};

}  // namespace ember
