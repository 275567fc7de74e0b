#pragma once
// Decoding downloaded images into textures (and writing PNGs). Only PNG and JPEG are decoded,
// recognised by their first bytes, and only up to a size cap: the image
// decoder this machine ships predates fixes for several crafted-file faults
// in its other formats, and a small file can claim a huge picture.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace ember {

struct ImageLimits {
    size_t maxBytes = 4u << 20;
    int maxWidth = 2048;
    int maxHeight = 2048;
};

enum class ImageFormat { unknown, png, jpeg };
ImageFormat sniffImageFormat(const std::vector<uint8_t>& bytes);

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
};

// Empty, with the reason in *error, when the bytes are not a PNG or JPEG
// within the limits or do not decode.
std::optional<DecodedImage> decodeImage(const std::vector<uint8_t>& bytes,
                                        const ImageLimits& limits, std::string* error);

// PNG file bytes of RGBA pixels (rows top to bottom); empty on failure.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba);

// Decodes into the texture, which takes the image's size. On failure the
// texture stays as it was and one line naming the source is logged.
bool loadImageInto(Texture& texture, const std::vector<uint8_t>& bytes, const std::string& source,
                   const ImageLimits& limits = {});

}  // namespace ember
