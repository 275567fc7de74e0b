// The test driver feeds input to a headless world: keys by name, pointers,
// the accelerometer; and runs frames or seconds of a set frame time.
#include "engine/platform/test_driver.h"

#include <gtest/gtest.h>

namespace ember::testing {
namespace {

// The three key queries as one value. The defaulted comparison lets a single EXPECT_EQ check them
// together, including the ones that must be false.
struct KeyState {
    bool down, held, up;
    bool operator==(const KeyState&) const = default;
};

KeyState keyState(World& world, const char* name) {
    const Input& in = world.input();
    // The order must match the fields down, held, up; all are bools, so the compiler would not
    // notice a swap.
    return {in.keyDown(name), in.key(name), in.keyUp(name)};
}

TEST(TestDriver, PressedKeyIsDownForOneFrameThenUp) {
    World world;
    TestDriver driver(world);
    // The press is queued and takes effect in the next frame; the driver releases it by itself one
    // frame later. The three states below are pressed, just released and idle.
    driver.pressKey("escape");
    driver.runFrames(1);
    EXPECT_EQ(keyState(world, "escape"), (KeyState{true, true, false}));
    EXPECT_TRUE(world.input().anyKeyDown());
    driver.runFrames(1);
    EXPECT_EQ(keyState(world, "escape"), (KeyState{false, false, true}));
    driver.runFrames(1);
    EXPECT_EQ(keyState(world, "escape"), (KeyState{false, false, false}));
    EXPECT_FALSE(world.input().anyKeyDown());
}

TEST(TestDriver, HeldKeyStaysHeldUntilReleased) {
    World world;
    TestDriver driver(world);
    driver.holdKey("space");
    // The down edge belongs to the first of these three frames, so only held is left to see after
    // the third.
    driver.runFrames(3);
    EXPECT_EQ(keyState(world, "space"), (KeyState{false, true, false}));
    EXPECT_EQ(keyState(world, "escape"), (KeyState{false, false, false}));
    driver.releaseKey("space");
    driver.runFrames(1);
    EXPECT_EQ(keyState(world, "space"), (KeyState{false, false, true}));
}

TEST(TestDriver, PointersGoDownMoveAndUp) {
    World world;
    TestDriver driver(world);
    driver.pointerDown({100.f, 200.f}, 1);
    driver.runFrames(1);
    EXPECT_TRUE(world.input().pointerHeld(1));
    EXPECT_EQ(world.input().pointerPosition(1), Vec2(100.f, 200.f));
    ASSERT_EQ(world.input().pointerEvents().size(), 1u);
    EXPECT_EQ(world.input().pointerEvents()[0].phase, PointerEvent::Phase::down);
    driver.runFrames(1);
    // The event list covers one frame only, while the pointer itself is still held.
    EXPECT_TRUE(world.input().pointerEvents().empty());
    // Move and up fall into the same frame. Both are kept as events, and the position is that of
    // the last one, (120, 210).
    driver.pointerMove({110.f, 200.f}, 1);
    driver.pointerUp({120.f, 210.f}, 1);
    driver.runFrames(1);
    EXPECT_FALSE(world.input().pointerHeld(1));
    EXPECT_EQ(world.input().pointerEvents().size(), 2u);
    EXPECT_EQ(world.input().pointerPosition(1), Vec2(120.f, 210.f));
    // Without an id the tap uses pointer 0, and like a key press it lasts one frame before the
    // driver lifts it.
    driver.tap({5.f, 5.f});
    driver.runFrames(1);
    EXPECT_TRUE(world.input().pointerHeld(0));
    driver.runFrames(1);
    EXPECT_FALSE(world.input().pointerHeld(0));
}

TEST(TestDriver, AccelerationAndFrameTime) {
    World world;
    TestDriver driver(world);
    EXPECT_EQ(world.input().acceleration(), Vec3(0.f, 0.f, -1.f));
    driver.setAcceleration({0.5f, 0.f, -0.8f});
    driver.setFrameTime(0.05);
    driver.runSeconds(1.0);
    EXPECT_EQ(world.input().acceleration(), Vec3(0.5f, 0.f, -0.8f));
    // 1.0 s at 0.05 s a frame is 20 frames.
    EXPECT_EQ(world.time().frameCount(), 20u);
    // Counting goes on from 20, so the condition holds after five more frames, well within the
    // limit. The next call can't succeed and must return false instead of running on.
    EXPECT_TRUE(driver.runUntil([&] { return world.time().frameCount() == 25; }, 10));
    EXPECT_FALSE(driver.runUntil([] { return false; }, 3));
}

TEST(TestDriver, QuitEndsTheRun) {
    World world;
    TestDriver driver(world);
    EXPECT_TRUE(world.running());
    // quit() shows in running() at once, whereas the close request below is checked after a frame.
    world.app().quit();
    EXPECT_FALSE(world.running());
    World other;
    // The temporary driver is destroyed at the end of this statement, so the request has to
    // outlive it to be seen by other.frame().
    TestDriver(other).backend().requestClose();
    other.frame();
    EXPECT_FALSE(other.running());
}

}  // namespace
}  // namespace ember::testing
