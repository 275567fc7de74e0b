// The renderer on the offscreen window: screenshots, render targets shown
// the right way up, camera order and viewports, culling, and a window
// shrunk to one pixel.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_texture.h"
#include "window_world.h"

namespace ember::testing {
namespace {

// Each test fills a small world through the helpers, runs whole frames, then reads back pixels or
// the renderer's counters. Painter lets a test supply its GUI drawing as a lambda, while
// flatCamera and unlitBox give plain colours whose pixel values can be stated exactly. The fixture
// makes a new 64 by 48 world for each test, so counters and GPU copies do not carry over.
class Painter : public BehaviourOf<Painter> {
  public:
    std::function<void(GuiPass&)> paint;
    void onGui(GuiPass& gui) override {
        // Calling an empty std::function throws, so a Painter with no lambda set draws nothing.
        if (paint) paint(gui);
    }
};

Camera& flatCamera(World& w, const Vec3& at, const Vec4& clear) {
    SceneObject& o = w.create("Camera");
    o.setPosition(at);
    return o.add<Camera>(CameraDef{.clearColour = clear, .clearToSky = false});
}

MeshRenderer& unlitBox(World& w, const Vec3& at, const Vec4& colour) {
    SceneObject& o = w.create("Box");
    o.setPosition(at);
    auto& r = o.add<MeshRenderer>();
    // Assigned per box; a test that wants boxes to share a mesh replaces it through the returned
    // reference.
    r.mesh = Mesh::box();
    r.material.lit = false;
    r.material.colour = colour;
    return r;
}

// Alpha is ignored; each colour channel may be off by the tolerance on its own.
bool near(const uint8_t* px, int r, int g, int b, int tolerance = 3) {
    return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance &&
           std::abs(px[2] - b) <= tolerance;
}

class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        world = makeWindowWorld(64, 48, &error);
        // A fatal failure in SetUp keeps the test body from running, so the tests use world and
        // renderer without checking them again.
        ASSERT_TRUE(world) << error;
        renderer = world->findSubsystem<Renderer>();
        ASSERT_TRUE(renderer && renderer->started());
    }
    std::unique_ptr<World> world;
    // Borrowed from world, and valid only as long as it lives.
    Renderer* renderer = nullptr;
};

TEST_F(RendererTest, ScreenshotWritesTheLastFrameAsPng) {
    const std::string path = ::testing::TempDir() + "/ember_shot.png";
    // A file left by an earlier run must not pass for this one's.
    std::filesystem::remove(path);
    {
        LogCapture log;
        EXPECT_FALSE(renderer->saveScreenshot(path));  // nothing drawn yet
        EXPECT_TRUE(log.contains("no frame"));
    }
    flatCamera(*world, Vec3(0.f), Vec4(0.f, 0.f, 1.f, 1.f));
    world->create("Paint").add<Painter>().paint = [](GuiPass& gui) {
        gui.drawRect(Vec4(8.f, 4.f, 10.f, 6.f), Vec4(1.f, 0.f, 0.f, 1.f));
    };
    world->frame();
    ASSERT_TRUE(renderer->saveScreenshot(path));

    int w = 0, h = 0, n = 0;
    stbi_uc* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(png);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 48);
    const Frame frame = lastFrame(*world);
    EXPECT_TRUE(std::equal(frame.rgba.begin(), frame.rgba.end(), png));
    stbi_image_free(png);
    // Rows run from the top: the rectangle sits near the top left.
    EXPECT_TRUE(near(frame.at(12, 6), 255, 0, 0));
    // The rectangle covers rows 4 to 9. In a flipped image it would cover rows 38 to 43, and this
    // pixel would be red.
    EXPECT_TRUE(near(frame.at(12, 40), 0, 0, 255));
    EXPECT_FALSE(renderer->saveScreenshot("/nonexistent-folder/shot.png"));
}

TEST_F(RendererTest, RenderTargetShowsUprightThroughTheGuiPass) {
    // A camera draws green with a red box in the top half of its view into a
    // target; the GUI shows that target over the left half of the screen.
    auto target = std::make_shared<RenderTexture>(32, 32);
    Camera& capture = flatCamera(*world, Vec3(0.f, 0.f, -5.f), Vec4(0.f, 1.f, 0.f, 1.f));
    capture.targetTexture = target;
    capture.depth = 5.f;  // still drawn before the screen camera
    unlitBox(*world, Vec3(0.f, 1.2f, 0.f), Vec4(1.f, 0.f, 0.f, 1.f));
    // Stands at z = 50 looking along +z, away from the box, so red can reach the screen only
    // through the target.
    flatCamera(*world, Vec3(0.f, 0.f, 50.f), Vec4(0.f, 0.f, 0.f, 1.f));
    // Captures target by reference, which holds because every frame that calls this runs before
    // the test body ends.
    world->create("Show").add<Painter>().paint = [&](GuiPass& gui) {
        gui.drawTexture(Vec4(0.f, 0.f, 32.f, 48.f), target->colourTexture());
    };
    world->frame();
    EXPECT_EQ(renderer->stats().cameras, 2);
    const Frame f = lastFrame(*world);
    // The target's 32 rows are stretched over 48, so screen row 14 shows target row 9, in the box,
    // and row 38 shows row 25, below it. An upside-down target would fail both checks.
    EXPECT_TRUE(near(f.at(16, 14), 255, 0, 0))
        << int(f.at(16, 14)[0]) << "," << int(f.at(16, 14)[1]);
    EXPECT_TRUE(near(f.at(16, 38), 0, 255, 0));
    EXPECT_TRUE(near(f.at(48, 24), 0, 0, 0));

    // Released storage is made again when the camera next draws into it.
    target->release();
    world->frame();
    EXPECT_TRUE(near(lastFrame(*world).at(16, 14), 255, 0, 0));
}

TEST_F(RendererTest, CamerasDrawByDepthIntoTheirViewports) {
    Camera& back = flatCamera(*world, Vec3(0.f), Vec4(1.f, 0.f, 0.f, 1.f));
    back.depth = 1.f;
    Camera& inset = flatCamera(*world, Vec3(0.f), Vec4(0.f, 0.f, 1.f, 1.f));
    inset.depth = 2.f;
    // Viewport fractions count up from the bottom left: this covers x from 32 and, counted from
    // the top, rows from 24 down.
    inset.viewport = Vec4(0.5f, 0.f, 0.5f, 0.5f);  // bottom right quarter
    Camera& off = flatCamera(*world, Vec3(0.f), Vec4(1.f, 1.f, 1.f, 1.f));
    off.depth = 3.f;
    // With the highest depth and a white full-screen clear, this camera would cover both others if
    // it were still drawn.
    off.setEnabled(false);
    world->frame();
    const Frame f = lastFrame(*world);
    EXPECT_TRUE(near(f.at(10, 10), 255, 0, 0));
    EXPECT_TRUE(near(f.at(50, 40), 0, 0, 255));
    EXPECT_TRUE(near(f.at(10, 40), 255, 0, 0));
    EXPECT_EQ(renderer->stats().cameras, 2);
}

TEST_F(RendererTest, MeshesOutsideTheViewAreCulledAndSharedMeshesBatch) {
    flatCamera(*world, Vec3(0.f), Vec4(0.f, 0.f, 0.f, 1.f));
    auto shared = Mesh::box();
    // Ten boxes in front of the camera with one mesh and the same colour make the single draw call
    // expected below.
    for (int i = 0; i < 10; ++i)
        unlitBox(*world, Vec3(float(i) - 5.f, 0.f, 20.f), Vec4(1.f)).mesh = shared;
    // These lie behind the camera, so they count as culled and add no draw calls.
    for (int i = 0; i < 4; ++i) unlitBox(*world, Vec3(0.f, 0.f, -20.f - float(i)), Vec4(1.f));
    world->frame();
    EXPECT_EQ(renderer->stats().meshesDrawn, 10);
    EXPECT_EQ(renderer->stats().meshesCulled, 4);
    EXPECT_EQ(renderer->stats().drawCalls, 1);
}

TEST_F(RendererTest, GpuCopiesGoWithTheirMeshes) {
    flatCamera(*world, Vec3(0.f), Vec4(0.f, 0.f, 0.f, 1.f));
    SceneObject& box = unlitBox(*world, Vec3(0.f, 0.f, 5.f), Vec4(1.f)).object();
    world->frame();
    EXPECT_EQ(renderer->gpuMeshCount(), 1u);
    world->destroy(box);
    // The copy need not go in the frame after the destroy; the test only asks that it is gone
    // after 61 frames.
    for (int i = 0; i < 61; ++i) world->frame();
    EXPECT_EQ(renderer->gpuMeshCount(), 0u);
}

TEST_F(RendererTest, AOnePixelWindowKeepsRunning) {
    flatCamera(*world, Vec3(0.f), Vec4(0.f, 1.f, 0.f, 1.f));
    // The fixture does not expose its window, so it is taken from the current GL context.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(window);
    SDL_SetWindowSize(window, 1, 1);
    for (int i = 0; i < 3; ++i) world->frame();
    EXPECT_TRUE(world->running());
    EXPECT_EQ(world->input().screenSize(), Vec2(1.f));
    const Frame f = lastFrame(*world);
    ASSERT_EQ(f.width, 1);
    // The width is asserted first, and the camera's clear must still reach the one pixel left.
    EXPECT_TRUE(near(f.at(0, 0), 0, 255, 0));
}

}  // namespace
}  // namespace ember::testing
