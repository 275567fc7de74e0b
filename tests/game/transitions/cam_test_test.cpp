/*
 * Checks small scene behaviours through a world stepped frame by frame: one that holds a camera to
 * a fixed aspect ratio, and three that must leave their object alone.
 */
#include "game/transitions/cam_test.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "engine/render/camera.h"
#include "game/transitions/image_scroller.h"
#include "game/transitions/pe_destory_timed.h"
#include "game/transitions/scale.h"

namespace ember {
namespace {

TEST(CamTest, CameraKeepsItsRatioWhenTheScreenChangesShape) {
    World world;
    TestDriver driver(world);
    SceneObject& o = world.create("Camera");
    Camera& camera = o.add<Camera>();
    o.add<CamTest>().val = 4.f / 3.f;
    driver.runFrames(1);
    EXPECT_FLOAT_EQ(camera.aspect(), 4.f / 3.f);
    // A portrait screen has a ratio of 0.5625 itself, so a camera still at 4/3 a frame later is
    // not following the screen.
    driver.backend().setScreenSize({720.f, 1280.f});
    driver.runFrames(1);
    EXPECT_FLOAT_EQ(camera.aspect(), 4.f / 3.f);
}

TEST(CamTest, InertBehavioursAttachAndDoNothing) {
    World world;
    TestDriver driver(world);
    SceneObject& o = world.create("Effect");
    o.add<Scale>();
    o.add<PEDestoryTimed>();
    o.add<ImageScroller>();
    const Vec3 before = o.position();
    driver.runFrames(3);
    EXPECT_EQ(o.position(), before);
    // The count shows that all three stayed attached after running, and that none added a
    // component.
    EXPECT_EQ(o.components().size(), 3u);
}

}  // namespace
}  // namespace ember
