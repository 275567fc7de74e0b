// Camera maths on a headless world: aspect from the screen, the target or an
// override, projection of points in front, and screen points to rays.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "engine/render/frustum.h"
#include "engine/render/render_texture.h"

namespace ember::testing {
namespace {

class CameraTest : public ::testing::Test {
  protected:
    // The driver is built from world, so world must stay declared first. The frame run at the end
    // lets the new camera take part in the world before a test reads it.
    CameraTest() : driver(world) {
        SceneObject& o = world.create("Camera");
        o.setPosition(Vec3(1.f, 2.f, 3.f));
        camera = &o.add<Camera>();
        driver.runFrames(1);
    }
    World world;
    TestDriver driver;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, AspectFollowsScreenTargetOrOverride) {
    EXPECT_FLOAT_EQ(camera->aspect(), 1280.f / 720.f);
    // The new size is read after a frame has run, whereas changes to the camera's own fields below
    // count at once.
    driver.backend().setScreenSize(Vec2(600.f, 800.f));
    driver.runFrames(1);
    EXPECT_FLOAT_EQ(camera->aspect(), 0.75f);
    // Half the width halves the aspect: 600 * 0.5 / 800 = 0.375. The viewport applies to a target
    // texture as well: 300 * 0.5 / 100 = 1.5.
    camera->viewport = Vec4(0.f, 0.f, 0.5f, 1.f);
    EXPECT_FLOAT_EQ(camera->aspect(), 0.375f);
    camera->targetTexture = std::make_shared<RenderTexture>(300, 100);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.5f);
    // The override beats both the target and the screen, and holds through a resize until
    // resetAspect().
    camera->setAspect(1.25f);
    driver.backend().setScreenSize(Vec2(100.f, 900.f));
    driver.runFrames(1);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.25f);
    camera->resetAspect();
    camera->targetTexture.reset();
    // A height of 0 leaves no ratio to compute, so the camera must answer 1. The half-width
    // viewport is still set and must not turn that into 0.5.
    driver.backend().setScreenSize(Vec2(0.f, 0.f));  // minimised
    driver.runFrames(1);
    EXPECT_FLOAT_EQ(camera->aspect(), 1.f);
}

TEST_F(CameraTest, ScreenCentreLooksForwardAndEdgesSpanTheFieldOfView) {
    camera->object().setEulerAngles(Vec3(0.f, 90.f, 0.f));  // facing +x
    // (640, 360) is the middle of the 1280 x 720 screen, so its ray is the camera's forward
    // direction.
    const Vec3 centre = camera->screenPointToDirection(Vec2(640.f, 360.f));
    EXPECT_NEAR(glm::distance(centre, kRight), 0.f, 1e-4f);
    const Vec3 top = camera->screenPointToDirection(Vec2(640.f, 0.f));
    // The dot product of two unit vectors is the cosine of the angle between them. From centre to
    // top edge that is half of fieldOfView, which is therefore the vertical angle.
    EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top, kRight))), camera->fieldOfView * 0.5f, 0.05f);
    EXPECT_GT(top.y, 0.f);
    // Screen x must grow towards the camera's right. A dot product over 0.5 means the ray leans
    // more than 30 degrees that way.
    EXPECT_GT(
        glm::dot(camera->screenPointToDirection(Vec2(1280.f, 360.f)), camera->object().right()),
        0.5f);
}

TEST_F(CameraTest, FrustumKeepsWhatIsInFrontAndDropsWhatIsBehind) {
    // The view matrix applies first, then the projection, so the frustum tests boxes in world
    // space.
    const Frustum f(camera->projectionMatrix() * camera->viewMatrix());
    // The unrotated camera looks along +z. Taking 0.5 off and adding it to every component gives a
    // unit box, here 9.5 to 10.5 ahead.
    const Vec3 ahead = camera->object().position() + Vec3(0.f, 0.f, 10.f);
    EXPECT_TRUE(f.intersects(ahead - 0.5f, ahead + 0.5f));
    const Vec3 behind = camera->object().position() - Vec3(0.f, 0.f, 10.f);
    EXPECT_FALSE(f.intersects(behind - 0.5f, behind + 0.5f));
    // The box lies wholly past the far plane, its near side by 9.5, so rounding can't let it
    // touch.
    const Vec3 beyond = camera->object().position() + Vec3(0.f, 0.f, camera->farPlane + 10.f);
    EXPECT_FALSE(f.intersects(beyond - 0.5f, beyond + 0.5f));
    // A box straddling the near plane is kept.
    EXPECT_TRUE(f.intersects(camera->object().position() - 1.f, camera->object().position() + 1.f));
}

}  // namespace
}  // namespace ember::testing
