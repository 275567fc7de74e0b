/*
 * Keeps a texture's CPU pixels in step with its size. Each way of supplying pixels checks the byte
 * count first and logs a mismatch; an accepted setPixels or replace raises version_, which tells
 * the renderer to upload again.
 */
#include "engine/render/texture.h"

#include "engine/core/log.h"

namespace ember {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    // A negative side counts as 0, since casting it to size_t would wrap to a huge number. A 2x3
    // texture needs 2 * 3 * 4 = 24 bytes.
    const size_t expected = size_t(width_ > 0 ? width_ : 0) * size_t(height_ > 0 ? height_ : 0) * 4;
    if (pixels_.size() != expected) {
        logError("texture: ", width, "x", height, " needs ", expected, " bytes, got ",
                 pixels_.size(), "; using a blank one");
        pixels_.assign(expected, 0);
    }
}

std::shared_ptr<Texture> Texture::solid(int width, int height, uint8_t r, uint8_t g, uint8_t b,
                                        uint8_t a) {
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return std::make_shared<Texture>(width, height, std::move(px));
}

void Texture::setPixels(std::vector<uint8_t> rgba) {
    // The size stays as it is here, so the new data must match the current byte count exactly.
    if (rgba.size() != pixels_.size()) {
        logError("texture: setPixels with ", rgba.size(), " bytes for a ", width_, "x", height_,
                 " texture; ignored");
        return;
    }
    pixels_ = std::move(rgba);
    ++version_;
}

void Texture::replace(int width, int height, std::vector<uint8_t> rgba) {
    const size_t expected = size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0) * 4;
    // An empty size is refused too; on refusal the old size, pixels and version all remain.
    if (rgba.size() != expected || expected == 0) {
        logError("texture: replace with ", rgba.size(), " bytes for ", width, "x", height,
                 "; ignored");
        return;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
}

// A null texture gives a sprite of zero size, not a null pointer.
std::shared_ptr<Sprite> Sprite::whole(std::shared_ptr<const Texture> texture) {
    auto s = std::make_shared<Sprite>();
    if (texture) {
        s->width = float(texture->width());
        s->height = float(texture->height());
    }
    s->texture = std::move(texture);
    return s;
}

}  // namespace ember
