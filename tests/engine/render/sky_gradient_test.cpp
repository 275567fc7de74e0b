// The sky is one quad whose fragment stage turns the ray through each pixel
// into the gradient: every pixel shows the colour of its own ray's height,
// for upright, rolled and downward views, with and without the ground
// reaching the horizon.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/sky.h"
#include "window_world.h"

namespace ember::testing {
namespace {

// The gradient for the ray through normalised device point (x, y).
Vec3 expectedSky(const SkyLook& sky, const Mat4& inverse, const Vec3& eye, float x, float y) {
    const Vec4 far = inverse * Vec4(x, y, 1.f, 1.f);
    const Vec3 ray = glm::normalize(Vec3(far) / far.w - eye);
    return ray.y >= 0.f ? glm::mix(sky.horizon, sky.top, std::sqrt(ray.y))
                        : glm::mix(sky.horizon, sky.bottom, std::sqrt(-ray.y));
}

TEST(SkyGradient, EveryPixelShowsItsOwnRaysHeight) {
    struct Case {
        const char* what;
        Vec3 euler;  // the camera's, degrees
        bool groundToHorizon;
    };
    const Case cases[] = {
        {"tilted up a little", {-12.f, 30.f, 0.f}, false},
        {"rolled and looking up", {-35.f, -60.f, 25.f}, false},
        {"looking down across the horizon", {40.f, 10.f, 0.f}, false},
        {"upright, the part above the horizon", {8.f, 0.f, 0.f}, true},
    };
    const int width = 96, height = 64;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto world = makeWindowWorld(width, height, &error);
        ASSERT_TRUE(world) << error;
        SceneObject& cam = world->create("Camera");
        cam.setPosition(Vec3(0.f, 10.f, 0.f));
        cam.setEulerAngles(c.euler);
        Camera& camera = cam.add<Camera>(CameraDef{.fieldOfView = 70.f});
        Sky& sky = world->create("Air").add<Sky>();
        sky.top = Vec3(0.1f, 0.2f, 0.9f);
        sky.horizon = Vec3(0.95f, 0.8f, 0.3f);
        sky.bottom = Vec3(0.2f, 0.7f, 0.15f);
        sky.groundToHorizon = c.groundToHorizon;
        sky.fog = false;
        for (int i = 0; i < 2; ++i) world->frame();
        const Frame f = lastFrame(*world);
        ASSERT_EQ(f.width, width);
        const Mat4 inverse = glm::inverse(camera.projectionMatrix() * camera.viewMatrix());
        int checked = 0, worst = 0;
        for (int py = 1; py < height; py += 3)
            for (int px = 1; px < width; px += 5) {
                const float x = (float(px) + 0.5f) / float(width) * 2.f - 1.f;
                const float y = 1.f - (float(py) + 0.5f) / float(height) * 2.f;
                const Vec3 want = expectedSky(sky, inverse, cam.position(), x, y);
                const Vec4 far = inverse * Vec4(x, y, 1.f, 1.f);
                const float up = glm::normalize(Vec3(far) / far.w - cam.position()).y;
                // With the ground to the horizon only the part above it is
                // drawn (the ground paints the rest; this scene has none).
                if (c.groundToHorizon && up < 0.f) continue;
                for (int k = 0; k < 3; ++k) {
                    const int d =
                        std::abs(int(f.at(px, py)[k]) - int(std::lround(want[k] * 255.f)));
                    worst = std::max(worst, d);
                }
                ++checked;
            }
        EXPECT_GT(checked, 100);
        EXPECT_LE(worst, 2);
    }
}

}  // namespace
}  // namespace ember::testing
