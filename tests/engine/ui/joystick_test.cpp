/*
 * Drives a joystick with scripted pointers and keys and checks its axis, its thumb offset, which
 * stick the world shares and what it draws. Input queued on the driver is read after a frame has
 * run, so runFrames stands between an input and its check. Screen y grows downwards while axis and
 * thumbOffset grow upwards, and the axis is the offset divided by the radius of 50.
 */
#include "tests/engine/ui/ui_fixture.h"

namespace ember::test {
namespace {

class UiJoysticks : public UiTest {
  protected:
    // A joystick centred on (200, 500), radius 50.
    Joystick& make(const char* name) {
        Joystick& j = place<Joystick>(child(name), 100, 400, 200, 200);
        j.radius = 50.f;
        return j;
    }
    const Vec2 centre{200, 500};
};

TEST_F(UiJoysticks, ThumbOffsetIsBoundedAndExactlyZeroAtRest) {
    Joystick& j = make("Stick");
    driver.runFrames(1);
    EXPECT_EQ(j.axis(), Vec2(0.f));

    struct Case {
        Vec2 pointer, offset;
    };
    // The pointer is relative to the centre in screen pixels. (-60, 80) is 100 long, twice the
    // radius, so it is halved to (-30, 40) and its y flipped to -40.
    const Case cases[] = {
        {{30, -40}, {30, 40}},    // up the screen reads positive y
        {{0, 20}, {0, -20}},      // x exactly 0 when the pointer is level
        {{300, 0}, {50, 0}},      // held to the radius
        {{-60, 80}, {-30, -40}},  // clamped along its direction
    };
    // The grab has to land inside the widget. Later moves such as x + 300 leave its rect, which
    // ends 100 from the centre, and must still steer the held stick.
    driver.pointerDown(centre + Vec2(1, 1));
    driver.runFrames(1);
    for (const Case& c : cases) {
        driver.pointerMove(centre + c.pointer);
        driver.runFrames(1);
        // The tolerance below would let a tiny residue through, so a level pointer is compared
        // with zero exactly.
        if (c.offset.x == 0.f) {
            EXPECT_EQ(j.axis().x, 0.f);
        }
        EXPECT_NEAR(j.thumbOffset().x, c.offset.x, 1e-4f);
        EXPECT_NEAR(j.thumbOffset().y, c.offset.y, 1e-4f);
        EXPECT_NEAR(j.axis().x, c.offset.x / 50.f, 1e-6f);
        EXPECT_NEAR(j.axis().y, c.offset.y / 50.f, 1e-6f);
    }
    driver.pointerUp(centre + Vec2(300, 0));
    driver.runFrames(1);
    EXPECT_FALSE(j.held());
    EXPECT_EQ(j.axis(), Vec2(0.f));
    EXPECT_EQ(j.thumbOffset(), Vec2(0.f));
}

TEST_F(UiJoysticks, FollowsOnlyThePointerThatGrabbedIt) {
    Joystick& j = make("Stick");
    driver.pointerDown(centre, 2);
    driver.runFrames(1);
    // Pointer 1 goes down far outside the stick while pointer 2 holds it, so neither its moves nor
    // its release may reach the thumb.
    driver.pointerDown({1000, 100}, 1);
    driver.pointerMove({1100, 100}, 1);
    driver.runFrames(1);
    EXPECT_EQ(j.axis(), Vec2(0.f));
    driver.pointerMove(centre + Vec2(25, 0), 2);
    driver.runFrames(1);
    EXPECT_NEAR(j.axis().x, 0.5f, 1e-6f);
    driver.pointerUp({1100, 100}, 1);
    driver.runFrames(1);
    EXPECT_TRUE(j.held());

    // Hidden while held: back to rest.
    j.object().setActive(false);
    driver.runFrames(1);
    EXPECT_EQ(j.axis(), Vec2(0.f));
}

TEST_F(UiJoysticks, FirstToStartWhileNoneIsLiveBecomesShared) {
    EXPECT_EQ(Joystick::shared(world), nullptr);
    Joystick& hidden = make("Hidden");
    // Switched off before any frame has run, so this stick is passed over although it was created
    // first.
    hidden.object().setActive(false);
    Joystick& first = make("First");
    Joystick& second = make("Second");
    // No frame has run since the sticks were made: the shared one must be there as soon as it is
    // asked for.
    EXPECT_EQ(Joystick::shared(world), &first);
    EXPECT_FALSE(second.isShared());

    world.destroy(first.object());
    driver.runFrames(1);
    EXPECT_EQ(Joystick::shared(world), nullptr);  // the second had started already

    hidden.object().setActive(true);
    // The place is free again, so the newly activated stick takes it without a frame, ahead of the
    // second one that is already running.
    EXPECT_EQ(Joystick::shared(world), &hidden);

    // Another world starts with no shared joystick of its own.
    World other;
    EXPECT_EQ(Joystick::shared(other), nullptr);
}

TEST_F(UiJoysticks, KeysPushTheThumbToTheRimOverItsTravelTime) {
    Joystick& j = make("Stick");
    j.keyUp = "up";
    j.keyRight = "right";
    j.keyTravelSeconds = 0.5f;
    // Two frames make 0.2 s of the 0.5 s travel, hence 0.4 below. Five more pass the end, and the
    // axis stops at exactly 1.
    driver.setFrameTime(0.1);
    world.time().setTimeScale(0.f);  // real time: works under a pause panel too
    driver.holdKey("up");
    driver.runFrames(2);
    EXPECT_NEAR(j.axis().y, 0.4f, 1e-5f);
    EXPECT_EQ(j.axis().x, 0.f);
    driver.runFrames(5);
    EXPECT_EQ(j.axis(), Vec2(0.f, 1.f));
    driver.holdKey("right");
    driver.runFrames(10);
    // Two keys together give a unit diagonal, about 0.707 on each axis. Unclamped, the thumb would
    // sit at (50, 50), some 70.7 from the centre and outside the rim.
    EXPECT_NEAR(j.axis().x, std::sqrt(0.5f), 1e-5f);
    EXPECT_LE(glm::length(j.thumbOffset()), 50.f + 1e-4f);

    // A pointer takes over from the keys; letting go of the keys rests it.
    driver.pointerDown(centre + Vec2(-10, 0));
    driver.runFrames(1);
    // Both keys are still down here, yet the result is the pointer's own -10 / 50.
    EXPECT_NEAR(j.axis().x, -0.2f, 1e-5f);
    driver.pointerUp(centre);
    driver.releaseKey("up");
    driver.releaseKey("right");
    driver.runFrames(1);
    EXPECT_EQ(j.axis(), Vec2(0.f));
}

TEST_F(UiJoysticks, DrawsBackgroundThenThumbAtTheOffset) {
    Joystick& j = make("Stick");
    j.thumbSize = Vec2(40.f);
    driver.pointerDown(centre + Vec2(20, -10));
    driver.runFrames(1);
    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_EQ(drawn()[0].rect, Vec4(100, 400, 200, 200));
    // The thumb's centre is (220, 490), so half its size of 40 puts the corner at (200, 470). The
    // draw follows the screen's y, not the flipped y of thumbOffset.
    EXPECT_EQ(drawn()[1].rect, Vec4(200, 470, 40, 40));
}

}  // namespace
}  // namespace ember::test
