/*
 * Turns PNG and JPEG bytes into RGBA pixels with stb_image, and pixels into PNG bytes with
 * stb_image_write. decodeImage checks from cheap to costly: byte count, signature, the size
 * claimed by the header, and only then the pixels. loadImageInto builds on it and touches the
 * texture only once a whole image is in hand.
 */
#include "engine/render/image_codec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

#include "engine/core/log.h"

namespace ember {

ImageFormat sniffImageFormat(const std::vector<uint8_t>& bytes) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), png, 8) == 0) return ImageFormat::png;
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return ImageFormat::jpeg;
    return ImageFormat::unknown;
}

std::optional<DecodedImage> decodeImage(const std::vector<uint8_t>& bytes,
                                        const ImageLimits& limits, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<DecodedImage> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.size() > limits.maxBytes)
        return fail(concat(bytes.size(), " bytes is over the cap of ", limits.maxBytes));
    const ImageFormat format = sniffImageFormat(bytes);
    if (format == ImageFormat::unknown) return fail("not a PNG or JPEG");
    // Takes long long because a PNG header field can hold up to 4294967295, more than an int. Zero
    // is refused too.
    auto overCap = [&](long long w, long long h) {
        return w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight;
    };
    auto capMessage = [&](long long w, long long h) {
        return concat(w, "x", h, " is over the cap of ", limits.maxWidth, "x", limits.maxHeight);
    };
    // Eight signature bytes, a four byte length, the type at 12, width at 16 and height at 20 make
    // up the 24 bytes needed.
    if (format == ImageFormat::png) {
        // The size is read from the header here, before the decoder sees it.
        if (bytes.size() < 24 || std::memcmp(&bytes[12], "IHDR", 4) != 0)
            return fail("PNG without a header chunk");
        // Bytes 0, 0, 8, 0 give 2048, which the default limits let through; 0, 0, 8, 1 give 2049,
        // which they refuse.
        auto be32 = [&](size_t at) {
            return (long long)bytes[at] << 24 | (long long)bytes[at + 1] << 16 |
                   (long long)bytes[at + 2] << 8 | (long long)bytes[at + 3];
        };
        if (overCap(be32(16), be32(20))) return fail(capMessage(be32(16), be32(20)));
    }
    int w = 0, h = 0, channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = int(bytes.size());
    if (!stbi_info_from_memory(data, len, &w, &h, &channels))
        return fail(concat("unreadable header (", stbi_failure_reason(), ")"));
    if (overCap(w, h)) return fail(capMessage(w, h));
    int dw = 0, dh = 0;
    // The last argument asks for four channels whatever the file has, which the copy below counts
    // on.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &dw, &dh, &channels, 4);
    if (!pixels) return fail(concat("does not decode (", stbi_failure_reason(), ")"));
    DecodedImage out;
    // Only the size that passed the cap is accepted. Otherwise rgba stays empty, which is what
    // reports the mismatch after the decoder's buffer is freed.
    if (dw == w && dh == h) {
        out.width = dw;
        out.height = dh;
        out.rgba.assign(pixels, pixels + size_t(dw) * size_t(dh) * 4);
    }
    stbi_image_free(pixels);
    if (out.rgba.empty()) return fail("decoded size differs from its header");
    return out;
}

std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out;
    // The writer reads height rows of width * 4 bytes, so any other length is refused before it
    // runs.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return out;
    auto append = [](void* context, void* data, int size) {
        auto& o = *static_cast<std::vector<uint8_t>*>(context);
        const auto* p = static_cast<const uint8_t*>(data);
        o.insert(o.end(), p, p + size);
    };
    if (!stbi_write_png_to_func(append, &out, width, height, 4, rgba.data(), width * 4))
        out.clear();
    return out;
}

bool loadImageInto(Texture& texture, const std::vector<uint8_t>& bytes, const std::string& source,
                   const ImageLimits& limits) {
    std::string why;
    auto image = decodeImage(bytes, limits, &why);
    if (!image) {
        logWarning("image '", source, "' not loaded: ", why);
        return false;
    }
    texture.replace(image->width, image->height, std::move(image->rgba));
    return true;
}

}  // namespace ember
