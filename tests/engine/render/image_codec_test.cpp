/*
 * Checks encoding, decoding and refusal of image bytes, loading them into a texture, cutting
 * sprites from one, and decoding through a world's subsystem. Small helpers build the input in
 * memory, so no image files are needed, and the decoder tests in the second namespace block reuse
 * them. The synchronous tests call the codec directly and read the outcome from the return value,
 * the reason string or the log. The decoder tests hold a request handle instead, whose result
 * arrives as the world runs.
 */
#include "engine/render/image_codec.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace ember {
namespace {

// Red grows with x and green with y, so a flipped or transposed image compares unequal. At width 5
// the reds are 0, 63, 127, 191 and 255; a side of one pixel divides by 1 instead of 0 and gives 0.
std::vector<uint8_t> gradient(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = uint8_t(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = 40;
            p[3] = 255;
        }
    return px;
}

std::vector<uint8_t> jpeg(int w, int h) {
    std::vector<uint8_t> out;
    auto px = gradient(w, h);
    // The writer may hand over its output in several pieces, so the callback appends to the vector
    // rather than assigning it.
    stbi_write_jpg_to_func(
        [](void* c, void* d, int n) {
            auto& o = *static_cast<std::vector<uint8_t>*>(c);
            o.insert(o.end(), (uint8_t*)d, (uint8_t*)d + n);
        },
        &out, w, h, 4, px.data(), 90);
    return out;
}

std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// A real PNG whose header is then edited to claim another size; the CRC no
// longer matches, which the decoder does not check before the size.
std::vector<uint8_t> pngClaiming(uint32_t w, uint32_t h) {
    auto png = encodePng(2, 2, gradient(2, 2));
    for (int i = 0; i < 4; ++i) {
        // A PNG's width starts at byte 16, after the 8-byte signature and the header chunk's
        // length and type, and its height at byte 20. Both are big-endian: 60000 is written as 0,
        // 0, 234, 96.
        png[16 + i] = uint8_t(w >> (24 - 8 * i));
        png[20 + i] = uint8_t(h >> (24 - 8 * i));
    }
    return png;
}

TEST(ImageCodec, PngRoundTripsRowsTopToBottom) {
    auto px = gradient(5, 3);
    auto png = encodePng(5, 3, px);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(sniffImageFormat(png), ImageFormat::png);
    auto image = decodeImage(png, {}, nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 5);
    EXPECT_EQ(image->height, 3);
    EXPECT_EQ(image->rgba, px);
}

TEST(ImageCodec, JpegDecodes) {
    auto j = jpeg(16, 8);
    EXPECT_EQ(sniffImageFormat(j), ImageFormat::jpeg);
    auto image = decodeImage(j, {}, nullptr);
    ASSERT_TRUE(image);
    // Only the size is compared, since JPEG is lossy and the pixels need not come back exactly.
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 8);
}

struct Refusal {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
};

TEST(ImageCodec, RefusesWhatIsNotASmallPngOrJpeg) {
    auto truncated = encodePng(64, 64, gradient(64, 64));
    // The first half still holds the signature and header, so the format and size are accepted and
    // the refusal has to come from decoding the pixels.
    truncated.resize(truncated.size() / 2);
    ImageLimits small;
    small.maxBytes = 100;
    const std::vector<Refusal> table = {
        {"empty", {}, "not a PNG or JPEG"},
        {"text", bytesOf("<html>this is not an image</html>"), "not a PNG or JPEG"},
        {"bmp", bytesOf("BM6\0\0\0\0\0\0\0\x36\0\0\0(\0\0\0"), "not a PNG or JPEG"},
        {"gif", bytesOf("GIF89a\x01\0\x01\0\0\0\0;"), "not a PNG or JPEG"},
        {"psd", bytesOf("8BPS\0\x01\0\0\0\0\0\0\0\x03"), "not a PNG or JPEG"},
        {"claims60000", pngClaiming(60000, 60000), "over the cap"},
        {"claims2049wide", pngClaiming(2049, 16), "over the cap"},
        {"claims2049tall", pngClaiming(16, 2049), "over the cap"},
        {"truncated", truncated, "decode"},
    };
    for (const auto& c : table) {
        std::string why;
        EXPECT_FALSE(decodeImage(c.bytes, {}, &why)) << c.name;
        // The reason is matched as a substring, so each refusal must come from the expected check
        // and not merely fail.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
    std::string why;
    EXPECT_FALSE(decodeImage(encodePng(64, 64, gradient(64, 64)), small, &why));
    EXPECT_NE(why.find("over the cap of 100"), std::string::npos) << why;
    // A side of exactly 2048 is still accepted; the table above refuses 2049 in either direction.
    auto edge = decodeImage(encodePng(2048, 1, gradient(2048, 1)), {}, nullptr);
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->width, 2048);
}

TEST(ImageCodec, FailureLeavesTheTextureAndLogsOneLineWithTheSource) {
    auto tex = Texture::solid(1, 1, 128, 128, 128);
    const uint64_t version = tex->version();
    // The capture has to exist before the failing load, whose single log line is counted below.
    LogCapture log;
    EXPECT_FALSE(loadImageInto(*tex, bytesOf("nope"), "http://127.0.0.1/icon.png"));
    EXPECT_EQ(tex->width(), 1);
    EXPECT_EQ(tex->height(), 1);
    EXPECT_EQ(tex->version(), version);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("http://127.0.0.1/icon.png"), std::string::npos);

    EXPECT_TRUE(loadImageInto(*tex, encodePng(4, 2, gradient(4, 2)), "ok.png"));
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->height(), 2);
    EXPECT_GT(tex->version(), version);
}

TEST(Sprites, CutFromTextureWithPivotAndScale) {
    std::shared_ptr<const Texture> tex = Texture::solid(64, 32, 1, 2, 3);
    auto whole = createSprite(tex, {0.f, 0.f, 64.f, 32.f}, Vec2(0.f), 100.f);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->texture, tex);
    EXPECT_FLOAT_EQ(whole->width, 64.f);
    EXPECT_FLOAT_EQ(whole->height, 32.f);
    EXPECT_FLOAT_EQ(whole->pivotX, 0.f);
    EXPECT_FLOAT_EQ(whole->pivotY, 0.f);
    EXPECT_FLOAT_EQ(whole->pixelsPerUnit, 100.f);

    // The rectangle runs past the 64x32 texture and is cut at its edges: 64 - 48 leaves a width of
    // 16, and 32 - 16 a height of 16. A scale of 0 falls back to 100 pixels per unit.
    auto clipped = createSprite(tex, {48.f, 16.f, 64.f, 64.f}, Vec2(0.5f, 1.f), 0.f);
    EXPECT_FLOAT_EQ(clipped->x, 48.f);
    EXPECT_FLOAT_EQ(clipped->width, 16.f);
    EXPECT_FLOAT_EQ(clipped->height, 16.f);
    EXPECT_FLOAT_EQ(clipped->pivotY, 1.f);
    EXPECT_FLOAT_EQ(clipped->pixelsPerUnit, 100.f);
    EXPECT_FALSE(createSprite(nullptr, {}, Vec2(0.f), 100.f));
}

}  // namespace
}  // namespace ember

#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "engine/render/image_decoder.h"

namespace ember {
namespace {

TEST(ImageDecoder, DecodesOffTheGameThreadAndHandsOverInAFrame) {
    World world;
    TestDriver driver(world);
    auto& decoder = world.subsystem<ImageDecoder>();
    ImageDecodeRequest good = decoder.decode(encodePng(6, 4, gradient(6, 4)), {});
    ImageDecodeRequest bad = decoder.decode(bytesOf("<html>"), {});
    // Both requests still count as pending here, however quickly the decoding goes, because
    // results are handed over only in a frame and none has run yet.
    EXPECT_EQ(decoder.pending(), 2u);
    ASSERT_TRUE(driver.runUntil([&] { return good.done() && bad.done(); }, 20'000'000));
    ASSERT_TRUE(good.ok());
    DecodedImage image = good.take();
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.rgba, gradient(6, 4));
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "not a PNG or JPEG");
    EXPECT_EQ(decoder.pending(), 0u);
}

TEST(ImageDecoder, DroppedRequestsAndAClosingWorldAreClean) {
    auto world = std::make_unique<World>();
    auto& decoder = world->subsystem<ImageDecoder>();
    { ImageDecodeRequest dropped = decoder.decode(encodePng(64, 64, gradient(64, 64)), {}); }
    // Destroying the handle withdraws its request at once, without a frame having to run.
    EXPECT_EQ(decoder.pending(), 0u);
    ImageDecodeRequest outlives = decoder.decode(encodePng(64, 64, gradient(64, 64)), {});
    // Destroying the world also ends the decoder, so the reference to it must not be used from
    // here on. The surviving handle must report done without success, so that a caller waiting on
    // it does not wait forever.
    world.reset();
    EXPECT_TRUE(outlives.done());
    EXPECT_FALSE(outlives.ok());
}

}  // namespace
}  // namespace ember
