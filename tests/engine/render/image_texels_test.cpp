// Images drawn flat, left out or read with nearest filtering give the same
// pixels as the plain bilinear draw: what the texels under an image hold
// (with the texels bilinear filtering reaches just outside its uv range),
// when texels land one on one on pixels, and the drawn picture both ways.
#include "engine/render/image_texels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/gui_pass.h"
#include "engine/render/gui_renderer.h"
#include "window_world.h"

namespace ember::testing {
namespace {

// 16x16, opaque white with a transparent border two texels wide and one
// red texel at (12, 5).
std::shared_ptr<Texture> framedTexture() {
    std::vector<uint8_t> px(16 * 16 * 4, 0);
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) std::memset(&px[size_t(y * 16 + x) * 4], 255, 4);
    uint8_t* red = &px[size_t(5 * 16 + 12) * 4];
    red[1] = red[2] = 0;
    return std::make_shared<Texture>(16, 16, std::move(px));
}

TEST(ImageTexels, TellTransparentUniformAndVariedRanges) {
    const auto t = framedTexture();
    using K = ImageTexels::Kind;
    struct Case {
        const char* what;
        Vec4 uv;
        K kind;
    };
    const float s = 1.f / 16.f;
    const Case cases[] = {
        {"the transparent top rows", {0.f, 0.f, 1.f, 1.f * s}, K::transparent},
        {"white, a texel clear of the red one", {3 * s, 7 * s, 10 * s, 12 * s}, K::uniform},
        {"white, but its edge texel reads the red one",
         {3 * s, 3 * s, 11.5f * s, 5 * s},
         K::varied},
        {"white, but its edge texel reads the border", {2 * s, 7 * s, 10 * s, 12 * s}, K::varied},
        {"the whole picture", {0.f, 0.f, 1.f, 1.f}, K::varied},
        {"a range leaving the texture", {-0.5f, 7 * s, 10 * s, 12 * s}, K::varied},
    };
    for (const Case& c : cases) {
        const ImageTexels got = imageTexels(*t, c.uv);
        EXPECT_EQ(int(got.kind), int(c.kind)) << c.what;
        if (c.kind == K::uniform) {
            EXPECT_EQ(got.rgba[0] + got.rgba[1] + got.rgba[3], 3 * 255);
        }
    }
    // A render target's CPU pixels are blank, not transparent.
    const auto target = std::make_shared<Texture>(4, 4, std::vector<uint8_t>(64, 0));
    target->renderTarget = target.get();
    EXPECT_EQ(int(imageTexels(*target, Vec4(0.f, 0.f, 1.f, 1.f)).kind), int(K::varied));
}

TEST(ImageTexels, TexelsLandOnPixelsOnlyOneOnOneAndOnWholePixels) {
    const auto t = framedTexture();
    struct Case {
        const char* what;
        Vec4 rect, uv;
        Vec2 pixelsPerUnit;
        bool onPixels;
    };
    const Case cases[] = {
        {"the whole texture at its size", {10, 20, 16, 16}, {0, 0, 1, 1}, Vec2(1.f), true},
        {"half of it at half size", {10, 20, 8, 16}, {0, 0, 0.5f, 1}, Vec2(1.f), true},
        {"half size on a screen twice the layout", {5, 10, 8, 8}, {0, 0, 1, 1}, Vec2(2.f), true},
        {"a half-pixel offset", {10.5f, 20, 16, 16}, {0, 0, 1, 1}, Vec2(1.f), false},
        {"scaled up", {10, 20, 17, 17}, {0, 0, 1, 1}, Vec2(1.f), false},
        {"a range starting inside a texel",
         {10, 20, 8, 16},
         {0.25f / 16, 0, 8.25f / 16, 1},
         Vec2(1.f),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texelsOnPixels(*t, c.rect, c.uv, c.pixelsPerUnit), c.onPixels) << c.what;
}

class ImagePainter : public BehaviourOf<ImagePainter> {
  public:
    std::function<void(GuiPass&)> paint;
    void onGui(GuiPass& gui) override {
        if (paint) paint(gui);
    }
};

// Images of every kind, tinted and half see-through, over a coloured
// rectangle: one on one (nearest), scaled (bilinear), a plain middle
// (flat), a see-through border (left out).
void paintImages(GuiPass& gui, const std::shared_ptr<Texture>& t) {
    const float s = 1.f / 16.f;
    const Vec4 tint(0.9f, 0.8f, 1.f, 0.7f);
    gui.drawRect(Vec4(0, 0, 64, 48), Vec4(0.2f, 0.4f, 0.6f, 1.f));
    gui.drawTexture(Vec4(3, 4, 16, 16), t, tint);
    gui.drawTexture(Vec4(22, 3, 21, 19), t, tint);
    gui.drawTexture(Vec4(4, 26, 20, 20), t, tint, Vec4(3 * s, 7 * s, 10 * s, 12 * s));
    gui.drawTexture(Vec4(30, 26, 30, 8), t, tint, Vec4(0.f, 0.f, 1.f, 1.f * s));
}

TEST(ImageTexels, TheDrawnPictureIsTheSameAsEveryImageFetchedBilinearly) {
    std::string error;
    auto world = makeWindowWorld(64, 48, &error);
    ASSERT_TRUE(world) << error;
    const auto t = framedTexture();
    world->create("Paint").add<ImagePainter>().paint = [&](GuiPass& gui) { paintImages(gui, t); };
    GuiRenderer* gui = world->findSubsystem<Renderer>()->guiRenderer();
    ASSERT_TRUE(gui);
    gui->spareFetches = false;
    world->frame();
    const Frame bilinear = lastFrame(*world);
    const int drawsBefore = world->findSubsystem<Renderer>()->stats().drawCalls;
    gui->spareFetches = true;
    world->frame();
    const Frame shipped = lastFrame(*world);
    ASSERT_EQ(bilinear.rgba.size(), shipped.rgba.size());
    ASSERT_FALSE(shipped.rgba.empty());
    EXPECT_EQ(bilinear.rgba, shipped.rgba);
    // Drawn apart: the one-on-one image from the scaled one, the plain
    // middle flat; the see-through strip not at all.
    EXPECT_EQ(world->findSubsystem<Renderer>()->stats().drawCalls, drawsBefore + 2);
    // The red texel shows where the one-on-one image puts it.
    const uint8_t* red = shipped.at(3 + 12, 4 + 5);
    EXPECT_GT(int(red[0]), int(red[1]) + 60);
    // The plain middle, drawn flat, matches a fetched white texel of the
    // scaled image; the see-through strip leaves the background as it was.
    const auto pixel = [&](int x, int y) { return shipped.at(x, y); };
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(int(pixel(14, 36)[c]), int(pixel(28, 15)[c]), 1) << "channel " << c;
        EXPECT_EQ(int(pixel(45, 30)[c]), int(pixel(62, 24)[c])) << "channel " << c;
    }
}

}  // namespace
}  // namespace ember::testing
