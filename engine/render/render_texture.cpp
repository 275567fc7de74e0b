#include "engine/render/render_texture.h"

#include <algorithm>

namespace ember {

RenderTexture::RenderTexture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

RenderTexture::~RenderTexture() {
    // A texture handle kept after its target is gone draws nothing.
    if (texture_) texture_->renderTarget = nullptr;
}

void RenderTexture::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    ++revision_;
}

void RenderTexture::release() {
    ++revision_;
}

std::shared_ptr<const Texture> RenderTexture::colourTexture() const {
    if (!texture_) {
        // The CPU copy stays tiny: only the GPU side holds the image.
        texture_ = std::make_shared<Texture>(1, 1, std::vector<uint8_t>(4, 0));
        texture_->renderTarget = this;
    }
    return texture_;
}

}  // namespace ember
