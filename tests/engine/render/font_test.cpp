// Text measurement and layout without a GPU: the measured size is where the
// glyphs land, wrapping keeps lines inside the width, alignment places them,
// and a missing font file is reported by path.
#include "engine/render/font.h"

#include <gtest/gtest.h>

namespace ember::testing {
namespace {

std::shared_ptr<const Font> font() {
    std::string error;
    auto f = Font::defaultFont(&error);
    EXPECT_TRUE(f) << error;
    return f;
}

// Horizontal extent of the laid-out glyphs.
Vec2 inkSpan(const std::vector<GlyphQuad>& quads) {
    Vec2 span(1e9f, -1e9f);
    for (const auto& q : quads)
        span = Vec2(std::min(span.x, q.rect.x), std::max(span.y, q.rect.x + q.rect.z));
    return span;
}

TEST(Font, MeasureScalesWithSizeAndMatchesTheFreeFunction) {
    auto f = font();
    ASSERT_TRUE(f);
    const Vec2 small = f->measure("Score 120", 16.f);
    const Vec2 big = f->measure("Score 120", 32.f);
    EXPECT_GT(small.x, 40.f);
    EXPECT_NEAR(big.x, small.x * 2.f, 1e-3f);
    EXPECT_NEAR(small.y, f->lineHeight(16.f), 1e-4f);
    EXPECT_EQ(measureText("Score 120", 16.f), small);
    EXPECT_EQ(f->measure("", 16.f).x, 0.f);
    EXPECT_NEAR(f->measure("a\nb", 10.f).y, 2.f * f->lineHeight(10.f), 1e-4f);
    // Kerning pulls the pair together.
    EXPECT_LT(f->measure("AV", 40.f).x, f->measure("A", 40.f).x + f->measure("V", 40.f).x);
}

TEST(Font, WrapsAtSpacesInsideTheWidth) {
    auto f = font();
    ASSERT_TRUE(f);
    const std::string text = "put out every fire before the clock runs down";
    const float width = f->measure("put out every", 20.f).x + 1.f;
    const Vec2 wrapped = f->measure(text, 20.f, width);
    EXPECT_LE(wrapped.x, width);
    EXPECT_NEAR(wrapped.y, 4.f * f->lineHeight(20.f), 1e-3f);
    // A word longer than the width stays whole.
    EXPECT_GT(f->measure("extinguished", 20.f, 10.f).x, 10.f);
}

struct AlignCase {
    TextAlign align;
    float expectedLeft;  // of the text box within a 200 px rect at x = 100
};

class FontAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(FontAlign, PlacesTheLineAcrossTheRect) {
    auto f = font();
    ASSERT_TRUE(f);
    const float width = f->measure("HELI", 24.f).x;
    std::vector<GlyphQuad> quads;
    f->layout("HELI", 24.f, Vec4(100.f, 50.f, 200.f, 40.f), GetParam().align, quads);
    ASSERT_EQ(quads.size(), 4u);
    const float left = 100.f + GetParam().expectedLeft * (200.f - width);
    const Vec2 ink = inkSpan(quads);
    EXPECT_NEAR(ink.x, left, 4.f);  // side bearings are a few pixels
    EXPECT_NEAR(ink.y, left + width, 4.f);
    for (const auto& q : quads) {  // the line sits in the middle of the rect
        EXPECT_GT(q.rect.y, 50.f);
        EXPECT_LT(q.rect.y + q.rect.w, 90.f);
        EXPECT_LT(q.uv.x, q.uv.z);
    }
}

INSTANTIATE_TEST_SUITE_P(Render, FontAlign,
                         ::testing::Values(AlignCase{TextAlign::left, 0.f},
                                           AlignCase{TextAlign::centre, 0.5f},
                                           AlignCase{TextAlign::right, 1.f}));

TEST(Font, UnknownAndMalformedCharactersStillTakeSpace) {
    auto f = font();
    ASSERT_TRUE(f);
    const float question = f->measure("?", 20.f).x;
    EXPECT_NEAR(f->measure("\xE4\xB8\xAD", 20.f).x, question, 1e-4f);  // a CJK character
    EXPECT_NEAR(f->measure("\xFF", 20.f).x, question, 1e-4f);          // not UTF-8
    EXPECT_GT(f->measure("\xC3\xA9t\xC3\xA9", 20.f).x, 0.f);           // Latin-1 accents
}

TEST(Font, MissingFileNamesThePath) {
    std::string error;
    EXPECT_EQ(Font::load("/nonexistent/fonts/Missing.ttf", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/fonts/Missing.ttf"), std::string::npos) << error;
    EXPECT_EQ(Font::load("/etc/hostname", &error), nullptr);
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;
}

}  // namespace
}  // namespace ember::testing
