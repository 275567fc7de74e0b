/*
 * Checks how a canvas turns screen size into a scale, how anchors, pivot, position and size become
 * a screen rect, and in what order widgets are walked and drawn. A rect is worked out from its
 * parent's rect and the accumulated scale, so each expected value follows by hand from the canvas
 * down. The rect checks read screenRect straight after a field changes, with no frame between.
 */
#include "engine/ui/layout.h"

#include "tests/engine/ui/ui_fixture.h"

namespace ember::test {
namespace {

using UiLayout = UiTest;

TEST_F(UiLayout, CanvasScaleBlendsWidthAndHeightRatios) {
    struct Case {
        Vec2 screen, reference;
        float match, scale;
    };
    // The scale is the width ratio to the power 1 - match times the height ratio to the power
    // match. For 2560x360 that is sqrt(2) * sqrt(0.5) = 1. The 0x0 screen counts as one pixel each
    // way, which keeps the scale above zero.
    const Case cases[] = {
        {{1280, 720}, {1280, 720}, 0.5f, 1.f},
        {{2560, 1440}, {1280, 720}, 0.5f, 2.f},
        {{2560, 720}, {1280, 720}, 0.f, 2.f},
        {{2560, 720}, {1280, 720}, 1.f, 1.f},
        {{2560, 360}, {1280, 720}, 0.5f, 1.f},  // log blend: 2x wide, half tall
        {{0, 0}, {1280, 720}, 0.5f, 1.f / std::sqrt(1280.f * 720.f)},  // minimised
    };
    for (const Case& c : cases) {
        canvas.referenceResolution = c.reference;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scaleFor(c.screen), c.scale, 1e-5f);
    }
}

TEST_F(UiLayout, AnExpandingCanvasFitsTheWholeReferenceOnEveryScreen) {
    canvas.expand = true;
    struct Case {
        Vec2 screen;
        float scale;
    };
    // Expanding takes the smaller ratio: 1024x768 gives 0.8 by width and 1.067 by height, so 0.8
    // wins.
    for (const Case c : {Case{{1280, 720}, 1.f}, Case{{1560, 720}, 1.f}, Case{{1024, 768}, 0.8f},
                         Case{{2560, 1440}, 2.f}, Case{{720, 1280}, 0.5625f}}) {
        EXPECT_NEAR(canvas.scaleFor(c.screen), c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
        // The screen measured in canvas units must cover the reference both ways: 1024x768 at 0.8
        // is 1280x960, with the spare room in height.
        const Vec2 units = c.screen / canvas.scaleFor(c.screen);
        EXPECT_GE(units.x, 1280.f - 1e-3f);
        EXPECT_GE(units.y, 720.f - 1e-3f);
    }
}

TEST_F(UiLayout, AnchorsPivotPositionAndSizePlaceTheRect) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Vec4 rect;
    };
    // The anchor span of the parent plus size gives the extent, and the pivot is the point of the
    // widget that sits on the anchor plus position. For the bottom bar the width is 1280 - 40 =
    // 1240 and the pivot lands on (640, 720), so the corner is (640 - 620, 720 - 80) = (20, 640).
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 660, 100, 50}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 80}, {20, 640, 1240, 80}},  // bottom bar
    };
    SceneObject& o = child("W");
    Image& img = o.add<Image>();
    for (const Case& c : cases) {
        img.anchorMin = c.anchorMin;
        img.anchorMax = c.anchorMax;
        img.pivot = c.pivot;
        img.anchoredPosition = c.position;
        img.size = c.size;
        EXPECT_EQ(img.screenRect(), c.rect);
    }
}

TEST_F(UiLayout, ChildrenLiveInTheirParentRectAndFollowItsScale) {
    driver.backend().setScreenSize({2560, 1440});  // canvas scale 2
    // The frame lets the canvas take up the new screen size before the rects are read.
    driver.runFrames(1);
    SceneObject& panel = child("Panel");
    Image& back = place<Image>(panel, 100, 50, 200, 100);
    SceneObject& inner = child("Inner", &panel);
    SceneObject& group = child("Group", &inner);  // no widget: passes the rect on
    Image& icon = place<Image>(group, 10, 10, 20, 20);
    EXPECT_EQ(back.screenRect(), Vec4(200, 100, 400, 200));
    // The offsets add up before scaling: (100 + 10) * 2 = 220 and (50 + 10) * 2 = 120.
    EXPECT_EQ(icon.screenRect(), Vec4(220, 120, 40, 40));

    back.pivot = Vec2(0.5f);  // scale about the panel's centre
    // With a central pivot this position leaves the unscaled rect where it was, so the change
    // below comes from the scale alone.
    back.anchoredPosition = Vec2(200, 100);
    panel.setLocalScale(Vec3(0.5f));
    EXPECT_EQ(back.screenRect(), Vec4(300, 150, 200, 100));
    // Canvas scale 2 times panel scale 0.5 is 1 pixel per unit, so the icon sits 10 pixels in from
    // the panel's new corner at (300, 150).
    EXPECT_EQ(icon.screenRect(), Vec4(310, 160, 20, 20));
    EXPECT_EQ(icon.placement().unit, Vec2(1.f));

    // The walk places them exactly as the widgets do on their own.
    std::vector<Vec4> walked;
    walkCanvas(canvas, {2560, 1440},
               [&](Widget&, const Placement& at) { walked.push_back(at.rect); });
    // Parents come before children, and the two objects without a widget add no entry.
    EXPECT_EQ(walked, (std::vector<Vec4>{back.screenRect(), icon.screenRect()}));
}

TEST_F(UiLayout, DrawOrderFollowsTheHierarchy) {
    SceneObject& a = child("A");
    SceneObject& b = child("B");
    SceneObject& a1 = child("A1", &a);
    // B gets its image first but is drawn last: the order comes from the tree, depth first, not
    // from when widgets were added across objects.
    place<Image>(b, 0, 0, 1, 1).colour = Vec4(0.2f);
    place<Image>(a, 0, 0, 1, 1).colour = Vec4(0.1f);
    place<Image>(a1, 0, 0, 1, 1).colour = Vec4(0.15f);
    Text& caption = place<Text>(a1, 0, 0, 10, 10);
    caption.text = "Ready";
    caption.fontSize = 20.f;
    driver.runFrames(1);
    ASSERT_EQ(drawn().size(), 4u);
    EXPECT_EQ(drawn()[0].colour, Vec4(0.1f));
    EXPECT_EQ(drawn()[1].colour, Vec4(0.15f));
    EXPECT_EQ(drawn()[2].text, "Ready");
    EXPECT_EQ(drawn()[2].textSize, 20.f);
    EXPECT_EQ(drawn()[3].colour, Vec4(0.2f));
}

}  // namespace
}  // namespace ember::test
