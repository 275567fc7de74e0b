/*
 * Checks what images put into the GUI draw queue: the kind of command, its rectangle, texture
 * coordinates and colour. Each test changes an image, runs a frame so that the queue is built
 * again, and then reads the commands back. Rectangles are given as x, y, width and height, while
 * texture coordinates are two corners from 0 to 1. A partial fill has to cut both by the same
 * share, or the sprite would be squeezed instead of cropped.
 */
#include "tests/engine/ui/ui_fixture.h"

namespace ember::test {
namespace {

using UiImages = UiTest;

// The rectangle is x, y, width and height in texture pixels, not two corners.
std::shared_ptr<Sprite> spriteOf(std::shared_ptr<Texture> texture, Vec4 r) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->x = r.x;
    s->y = r.y;
    s->width = r.z;
    s->height = r.w;
    return s;
}

// Half the cross product of two edges. The absolute value makes the result independent of the
// winding, so the areas of a fan can simply be added up.
float triangleArea(Vec2 a, Vec2 b, Vec2 c) {
    return 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

TEST_F(UiImages, SpriteOverrideSpriteAndColourReachTheQueue) {
    auto atlas = Texture::solid(200, 100, 255, 255, 255);
    auto icons = Texture::solid(64, 64, 0, 0, 255);
    Image& img = place<Image>(child("Icon"), 10, 10, 50, 50);
    img.colour = Vec4(1.f, 0.5f, 0.5f, 1.f);

    driver.runFrames(1);  // no sprite: a plain rectangle of the colour
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].kind, GuiCommand::Kind::rect);
    EXPECT_EQ(drawn()[0].colour, img.colour);

    img.sprite = spriteOf(atlas, {50, 25, 100, 50});
    driver.runFrames(1);
    EXPECT_EQ(drawn()[0].kind, GuiCommand::Kind::texture);
    EXPECT_EQ(drawn()[0].texture, atlas);
    // The sprite covers pixels 50 to 150 of 200 across and 25 to 75 of 100 down, which gives 0.25
    // to 0.75 both ways.
    EXPECT_EQ(drawn()[0].uv, Vec4(0.25f, 0.25f, 0.75f, 0.75f));
    EXPECT_EQ(drawn()[0].rect, Vec4(10, 10, 50, 50));

    img.overrideSprite = Sprite::whole(icons);
    driver.runFrames(1);
    EXPECT_EQ(drawn()[0].texture, icons);
    EXPECT_EQ(drawn()[0].uv, Vec4(0.f, 0.f, 1.f, 1.f));
    // The override hides the sprite without replacing it, so clearing it brings the atlas back.
    img.overrideSprite.reset();
    driver.runFrames(1);
    EXPECT_EQ(drawn()[0].texture, atlas);
}

TEST_F(UiImages, LinearFillsCropTheRectAndTheSprite) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        float amount;
        Vec4 rect, uv;
    };
    // Vertical fills start at the bottom: 0.2 of a height of 50 is a strip 10 high at y = 40,
    // showing the sprite from 0.8 to 1. The last case asks for 1.7 and is held to a full image.
    const Case cases[] = {
        {FillMethod::horizontal, FillOrigin::start, 0.6f, {0, 0, 60, 50}, {0, 0, 0.6f, 1}},
        {FillMethod::horizontal, FillOrigin::end, 0.25f, {75, 0, 25, 50}, {0.75f, 0, 1, 1}},
        {FillMethod::vertical, FillOrigin::start, 0.2f, {0, 40, 100, 10}, {0, 0.8f, 1, 1}},
        {FillMethod::vertical, FillOrigin::end, 0.5f, {0, 0, 100, 25}, {0, 0, 1, 0.5f}},
        {FillMethod::horizontal, FillOrigin::start, 1.7f, {0, 0, 100, 50}, {0, 0, 1, 1}},
    };
    Image& stars = place<Image>(child("Stars"), 0, 0, 100, 50);
    stars.sprite = Sprite::whole(Texture::solid(10, 10, 255, 200, 0));
    stars.filled = true;
    for (const Case& c : cases) {
        stars.fillMethod = c.method;
        stars.fillOrigin = c.origin;
        stars.fillAmount = c.amount;
        driver.runFrames(1);
        ASSERT_EQ(drawn().size(), 1u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(drawn()[0].rect[i], c.rect[i], 1e-4f);
            EXPECT_NEAR(drawn()[0].uv[i], c.uv[i], 1e-6f);
        }
    }
    // An empty fill queues no command at all, not one of zero size.
    stars.fillAmount = 0.f;
    driver.runFrames(1);
    EXPECT_TRUE(drawn().empty());
}

// The sector is built from triangles, so the test adds up their areas and checks that each corner
// stays in the rectangle and keeps the texture coordinate it would have in the full image.
TEST_F(UiImages, RadialFillCoversItsShareOfTheRect) {
    Image& dial = place<Image>(child("Dial"), 100, 100, 80, 40);
    dial.sprite = Sprite::whole(Texture::solid(8, 8, 255, 255, 255));
    dial.filled = true;
    dial.fillMethod = FillMethod::radial360;
    for (float amount : {0.1f, 0.25f, 0.5f, 0.8f}) {
        SCOPED_TRACE(amount);
        dial.fillAmount = amount;
        driver.runFrames(1);
        ASSERT_EQ(drawn().size(), 1u);
        const GuiCommand& c = drawn()[0];
        ASSERT_EQ(c.kind, GuiCommand::Kind::triangles);
        ASSERT_EQ(c.vertices.size() % 3, 0u);
        ASSERT_EQ(c.texCoords.size(), c.vertices.size());
        float area = 0.f;
        for (size_t i = 0; i < c.vertices.size(); i += 3)
            area += triangleArea(c.vertices[i], c.vertices[i + 1], c.vertices[i + 2]);
        // The sector goes by angle; a quarter and a half turn happen to cover
        // a whole quadrant and a whole half.
        if (amount == 0.25f || amount == 0.5f) {
            // The rectangle is 80 by 40, so a quarter has to cover 800 and a half 1600. For the
            // other amounts the area of a sector in a rectangle that isn't square differs from its
            // share, so it is not compared.
            EXPECT_NEAR(area, amount * 80 * 40, 1e-2f);
        }
        for (size_t i = 0; i < c.vertices.size(); ++i) {
            const Vec2 v = c.vertices[i];
            EXPECT_TRUE(v.x >= 100 - 1e-3f && v.x <= 180 + 1e-3f && v.y >= 100 - 1e-3f &&
                        v.y <= 140 + 1e-3f);
            // A corner at x = 140 has to map to (140 - 100) / 80 = 0.5; the fill uncovers the
            // sprite and does not bend it.
            EXPECT_NEAR(c.texCoords[i].x, (v.x - 100) / 80, 1e-5f);
            EXPECT_NEAR(c.texCoords[i].y, (v.y - 100) / 40, 1e-5f);
        }
        // Clockwise from twelve o'clock: the first share lies right of centre.
        if (amount <= 0.5f) {
            // The centre is at x = 100 + 80 / 2 = 140, and up to half a turn nothing may lie to
            // its left.
            for (const Vec2& v : c.vertices) EXPECT_GE(v.x, 140 - 1e-3f);
        }
    }
    // A full dial falls back to one plain textured rectangle instead of triangles.
    dial.fillAmount = 1.f;
    driver.runFrames(1);
    EXPECT_EQ(drawn()[0].kind, GuiCommand::Kind::texture);
}

// The tint multiplies the image's own colour and does not replace it. The finger is still down
// when the button is switched off, so the last check also shows that the disabled tint wins over
// the pressed one.
TEST_F(UiImages, AButtonTintsTheImageOnItsObject) {
    Button& b = button("Fire", 0, 0);
    b.object().get<Image>()->colour = Vec4(1.f, 0.f, 0.f, 1.f);
    driver.runFrames(1);
    EXPECT_EQ(drawn()[0].colour, Vec4(1.f, 0.f, 0.f, 1.f) * b.normalTint);
    driver.pointerDown({50, 50});
    driver.runFrames(1);
    EXPECT_EQ(drawn()[0].colour, Vec4(1.f, 0.f, 0.f, 1.f) * b.pressedTint);
    b.setInteractable(false);
    driver.runFrames(1);
    EXPECT_EQ(drawn()[0].colour, Vec4(1.f, 0.f, 0.f, 1.f) * b.disabledTint);
}

}  // namespace
}  // namespace ember::test
