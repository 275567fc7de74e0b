/*
 * Checks which widget receives a press when several lie under the same point, and that what is
 * drawn agrees with what can be hit. Presses go through the driver into the UI system, and
 * listeners on each button count what arrived. Two tests build a fresh world for each case, so
 * that nothing removed or covered in one case affects the next; the others use the fixture's
 * world.
 */
#include "tests/engine/ui/ui_fixture.h"

namespace ember::test {
namespace {

using UiHitTesting = UiTest;

// (75, 75) lies in both buttons and (25, 25) only in the lower one, so the second tap shows that
// the lower one was covered and not dead.
TEST_F(UiHitTesting, TopmostOfOverlappingWidgetsTakesThePress) {
    Presses under, over;
    watch(button("Under", 0, 0), under);
    watch(button("Over", 50, 50), over);  // later sibling: drawn on top
    tapAt({75, 75});
    EXPECT_EQ(over.clicks, 1);
    EXPECT_EQ(under.clicks, 0);
    tapAt({25, 25});
    EXPECT_EQ(under.clicks, 1);
    EXPECT_EQ(over.clicks, 1);
}

// Two fingers land in the same frame and the first press takes away the
// button under the second: hidden or destroyed, the second press reaches
// what lies below at once; a destroyed graphic goes at the end of the frame,
// and the button is not reached through it afterwards.
TEST_F(UiHitTesting, AWidgetRemovedByAPressIsNotHitByTheNextPressOfTheFrame) {
    enum class Removal { destroyObject, deactivate, destroyGraphic };
    for (Removal how : {Removal::destroyObject, Removal::deactivate, Removal::destroyGraphic}) {
        SCOPED_TRACE(int(how));
        World w;
        TestDriver d(w);
        SceneObject& root = w.create("Canvas");
        root.add<Canvas>();
        // With anchors and pivot at zero the position is that of the image's corner, so the two
        // widgets made at x = 200 overlap exactly and the one at 0 stands apart.
        auto make = [&](const char* name, float x) -> Button& {
            SceneObject& o = w.create(name, &root);
            Image& img = o.add<Image>();
            img.anchorMin = img.anchorMax = img.pivot = Vec2(0.f);
            img.anchoredPosition = Vec2(x, 0.f);
            return o.add<Button>();
        };
        Presses below, doomed, remover;
        watch(make("Below", 200), below);
        Button& target = make("Doomed", 200);  // on top of Below
        watch(target, doomed);
        Button& trigger = make("Remover", 0);
        watch(trigger, remover);
        Ref<SceneObject> doomedObject = &target.object();
        // Runs while the frame's presses are still being handed out, so the removal happens
        // between the first finger's press and the second's. It captures locals by reference and
        // is only valid within this loop pass.
        trigger.addPointerDownListener([&] {
            switch (how) {
                case Removal::destroyObject:
                    w.destroy(*doomedObject);
                    break;
                case Removal::deactivate:
                    doomedObject->setActive(false);
                    break;
                case Removal::destroyGraphic:
                    w.destroy(*doomedObject->get<Image>());
                    break;
            }
        });
        // Both presses are queued before a single frame runs, the remover's first. The order
        // matters: the other way round the doomed button would be hit before anything was removed.
        d.pointerDown({50, 50}, 1);
        d.pointerDown({250, 50}, 2);
        d.runFrames(1);
        // A destroyed graphic is still there for the rest of the frame, so the doomed button takes
        // the second press and the one below gets nothing. In the other two cases it is the
        // reverse.
        const int sameFrame = how == Removal::destroyGraphic ? 1 : 0;
        EXPECT_EQ(remover.downs, 1);
        EXPECT_EQ(doomed.downs, sameFrame);
        EXPECT_EQ(below.downs, 1 - sameFrame);
        d.pointerUp({50, 50}, 1);
        d.pointerUp({250, 50}, 2);
        d.runFrames(2);
        // By now the graphic is gone as well, so this tap goes to the lower button in all three
        // cases. Its total is 2 when it also took the earlier press and 1 for the destroyed
        // graphic.
        d.tap({250, 50}, 3);
        d.runFrames(2);
        EXPECT_EQ(doomed.downs, sameFrame);
        EXPECT_EQ(below.downs, 2 - sameFrame);
    }
}

TEST_F(UiHitTesting, WhatSitsOnTopBlocksOrPassesThePress) {
    struct Case {
        const char* name;
        bool topIsButton, interactable, raycastTarget;
        int clicksBelow;
    };
    // Blocking depends on being a raycast target, not on being able to react: a plain image or a
    // switched-off button swallows the press.
    const Case cases[] = {
        {"non-interactable button blocks", true, false, true, 0},
        {"plain image blocks", false, true, true, 0},
        {"image that is no raycast target passes", false, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        TestDriver d(w);
        SceneObject& root = w.create("Canvas");
        root.add<Canvas>();
        auto make = [&](const char* name, float at) -> SceneObject& {
            SceneObject& o = w.create(name, &root);
            Image& img = o.add<Image>();
            img.anchorMin = img.anchorMax = img.pivot = Vec2(0.f);
            img.anchoredPosition = Vec2(at);
            return o;
        };
        Presses below;
        watch(make("Below", 0).add<Button>(), below);
        SceneObject& top = make("Top", 20);
        top.get<Image>()->raycastTarget = c.raycastTarget;
        // The interactable column is used only when the top widget is a button; for plain images
        // it has no effect.
        if (c.topIsButton) top.add<Button>().setInteractable(c.interactable);
        // The top image starts at 20 and the lower one at 0, so this point is inside both.
        d.tap({50, 50});
        d.runFrames(2);
        EXPECT_EQ(below.clicks, c.clicksBelow);
    }
}

TEST_F(UiHitTesting, InactiveObjectsAndDisabledWidgetsAreNeitherDrawnNorHit) {
    Presses under;
    watch(button("Under", 0, 0), under);
    Button& over = button("Over", 0, 0);
    Presses overPresses;
    watch(over, overPresses);

    over.object().setActive(false);
    tapAt({50, 50});
    EXPECT_EQ(under.clicks, 1);
    EXPECT_EQ(drawn().size(), 1u);

    over.object().setActive(true);
    // The object stays active here and its two components are switched off instead, which has to
    // give the same result as hiding the whole object.
    over.object().get<Image>()->setEnabled(false);
    over.setEnabled(false);
    tapAt({50, 50});
    EXPECT_EQ(under.clicks, 2);
    EXPECT_EQ(overPresses.clicks, 0);
    EXPECT_EQ(drawn().size(), 1u);
}

// The hit test returns the text itself, the topmost graphic at the point, and the press then
// climbs to the button on its parent. Without that climb a label would make its own button dead in
// the middle.
TEST_F(UiHitTesting, APressOnAChildReachesTheButtonAboveIt) {
    Presses presses;
    Button& b = button("Play", 100, 100, 200, 80);
    watch(b, presses);
    SceneObject& label = child("Label", &b.object());
    Text& text = label.add<Text>();
    text.text = "Play";
    // Anchors at opposite corners with no extra size stretch the label over the whole button, so
    // the tap at its centre, (200, 140), lands on the text.
    text.anchorMin = Vec2(0.f);
    text.anchorMax = Vec2(1.f);
    text.size = Vec2(0.f);
    tapAt({200, 140});
    EXPECT_EQ(presses.clicks, 1);
    EXPECT_EQ(world.subsystem<UiSystem>().hitTest({200, 140}), &text);
}

TEST_F(UiHitTesting, HigherSortOrderCanvasIsOnTop) {
    SceneObject& popupRoot = world.create("Popup");
    popupRoot.add<Canvas>().sortOrder = 5;
    Presses popup, base;
    Button& onPopup = button("OnPopup", 0, 0, 100, 100, &popupRoot);
    // The red colour marks the popup's command, so it can be told from the base button's in the
    // queue.
    onPopup.object().get<Image>()->colour = Vec4(1.f, 0.f, 0.f, 1.f);
    watch(onPopup, popup);
    watch(button("OnBase", 0, 0), base);  // base canvas created first but under
    tapAt({50, 50});
    EXPECT_EQ(popup.clicks, 1);
    EXPECT_EQ(base.clicks, 0);
    // The popup's widgets are also queued last.
    ASSERT_EQ(drawn().size(), 2u);
    // Later commands are painted over earlier ones, so being last in the queue matches being first
    // to be hit.
    EXPECT_EQ(drawn().back().colour, Vec4(1.f, 0.f, 0.f, 1.f));
}

}  // namespace
}  // namespace ember::test
