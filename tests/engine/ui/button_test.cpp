/*
 * Drives buttons with simulated fingers and keys and counts the downs, ups and clicks their
 * listeners receive. Input is queued on the driver and takes effect when frames run, so the tests
 * run at least one frame before they look at the result. The counters add up over a whole test, so
 * later expectations include earlier presses. A common thread is that a hold can end without a
 * click: by dragging off, by switching the button off or by hiding it.
 */
#include "tests/engine/ui/ui_fixture.h"

namespace ember::test {
namespace {

using UiButtons = UiTest;

TEST_F(UiButtons, ClickFiresOnReleaseOverTheButtonItWasPressedOn) {
    Presses p;
    Button& b = button("Play", 0, 0);
    watch(b, p);

    driver.pointerDown({50, 50});
    driver.runFrames(1);
    EXPECT_TRUE(b.held());
    EXPECT_EQ(p.downs, 1);
    driver.pointerUp({50, 50});
    driver.runFrames(1);
    EXPECT_EQ(p.ups, 1);
    EXPECT_EQ(p.clicks, 1);

    // Dragged off before release: pointer-up without a click.
    driver.pointerDown({50, 50});
    // The press and the move off the button fall in the same frame, yet the button still has to
    // see its down and, later, its up.
    driver.pointerMove({300, 300});
    driver.runFrames(1);
    driver.pointerUp({300, 300});
    driver.runFrames(1);
    EXPECT_EQ(p.ups, 2);
    EXPECT_EQ(p.clicks, 1);

    // Pressed elsewhere, released over it: nothing.
    driver.pointerDown({300, 300});
    driver.runFrames(1);
    driver.pointerUp({50, 50});
    driver.runFrames(1);
    // Still 2, from the click and the dragged press; a press that began elsewhere adds neither a
    // down nor a click.
    EXPECT_EQ(p.downs, 2);
    EXPECT_EQ(p.clicks, 1);
}

TEST_F(UiButtons, TwoFingersHoldTwoButtonsAtOnce) {
    Presses speed, arrow;
    Button& speedUp = button("SpeedUp", 0, 0);
    Button& forward = button("Forward", 200, 0);
    watch(speedUp, speed);
    watch(forward, arrow);

    driver.pointerDown({50, 50}, 1);
    driver.runFrames(1);
    driver.pointerDown({250, 50}, 2);
    driver.runFrames(3);
    EXPECT_TRUE(speedUp.held());
    EXPECT_TRUE(forward.held());

    driver.pointerUp({50, 50}, 1);
    driver.runFrames(1);
    EXPECT_FALSE(speedUp.held());
    EXPECT_TRUE(forward.held());
    EXPECT_EQ(speed.ups, 1);
    EXPECT_EQ(arrow.ups, 0);

    // A second finger on a held button adds no second pointer-down, and the
    // button stays held until the last finger lifts.
    driver.pointerDown({260, 60}, 3);
    driver.runFrames(1);
    // Finger 2 began the hold, but finger 3 is still down, so there is no up yet. The single up
    // and click come when finger 3 lifts.
    driver.pointerUp({250, 50}, 2);
    driver.runFrames(1);
    EXPECT_TRUE(forward.held());
    EXPECT_EQ(arrow.downs, 1);
    driver.pointerUp({260, 60}, 3);
    driver.runFrames(1);
    EXPECT_FALSE(forward.held());
    EXPECT_EQ(arrow.ups, 1);
    EXPECT_EQ(arrow.clicks, 1);
}

TEST_F(UiButtons, InteractableOffIgnoresPressesAndLetsGoOfAHold) {
    Presses p;
    Button& b = button("SpeedUp", 0, 0);
    watch(b, p);
    driver.pointerDown({50, 50});
    driver.runFrames(1);
    ASSERT_TRUE(b.held());

    b.setInteractable(false);
    driver.runFrames(1);
    EXPECT_FALSE(b.held());
    // Switching the button off ends the hold with an up, so a handler that started something on
    // the down gets its chance to stop. The finger's real release afterwards adds no click.
    EXPECT_EQ(p.ups, 1);
    driver.pointerUp({50, 50});
    driver.runFrames(1);
    EXPECT_EQ(p.clicks, 0);

    tapAt({50, 50});
    EXPECT_EQ(p.downs, 1);
    EXPECT_EQ(p.clicks, 0);
    EXPECT_EQ(drawn().at(0).colour, b.disabledTint);
}

TEST_F(UiButtons, HidingAHeldButtonLetsGo) {
    Presses p;
    Button& b = button("Left", 0, 0);
    watch(b, p);
    driver.pointerDown({50, 50});
    driver.runFrames(1);
    b.object().setActive(false);
    driver.runFrames(1);
    EXPECT_EQ(p.ups, 1);
    EXPECT_FALSE(b.held());
    // The button is back before the finger lifts, with the finger still over it. The old press
    // must not resume, or the release would count as a click.
    b.object().setActive(true);
    driver.pointerUp({50, 50});
    driver.runFrames(1);
    EXPECT_EQ(p.clicks, 0);
}

TEST_F(UiButtons, HeldKeyDrivesTheSameHandlersAsAFinger) {
    Presses keyed, other;
    Button& speedUp = button("SpeedUp", 0, 0);
    speedUp.heldKey = "w";
    watch(speedUp, keyed);
    watch(button("Other", 200, 0), other);

    driver.holdKey("w");
    // Three frames with the key held give a single down, as for a finger.
    driver.runFrames(3);
    EXPECT_TRUE(speedUp.held());
    EXPECT_EQ(keyed.downs, 1);
    // The mouse on another button meanwhile: both held.
    driver.pointerDown({250, 50});
    driver.runFrames(1);
    EXPECT_EQ(other.downs, 1);
    EXPECT_TRUE(speedUp.held());

    driver.releaseKey("w");
    driver.runFrames(1);
    EXPECT_FALSE(speedUp.held());
    EXPECT_EQ(keyed.ups, 1);
    // Letting go of the key counts as a click, though no pointer was ever over the button.
    EXPECT_EQ(keyed.clicks, 1);

    driver.pressKey("x");
    driver.runFrames(2);
    EXPECT_EQ(keyed.downs, 1);
}

TEST_F(UiButtons, ACopyKeepsItsListenersButIsNotHeld) {
    Presses p;
    Button& original = button("Original", 0, 0);
    watch(original, p);
    driver.pointerDown({50, 50});
    driver.runFrames(1);
    ASSERT_TRUE(original.held());

    // Copied in the middle of a hold: the listeners come along and still count into p, but the
    // pressed state does not.
    SceneObject& copy = world.instantiate(original.object(), &canvasObject);
    Button& copied = *copy.get<Button>();
    EXPECT_FALSE(copied.held());
    // Called directly, without the driver. The original's finger never lifts, so the one click
    // counted in p can only have come through the copy.
    copied.pointerDown(7);
    copied.pointerUp(7, true);
    EXPECT_EQ(p.clicks, 1);
}

}  // namespace
}  // namespace ember::test
