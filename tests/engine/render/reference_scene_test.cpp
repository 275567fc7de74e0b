// A small scene drawn offscreen matches the committed reference image: lit
// and unlit meshes, a terrain, a blended pane, the sky, fog, a blob shadow,
// particles and a 2D overlay with text. Regenerate the image after an
// intended change with EMBER_UPDATE_REFERENCE=1.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/scene_object.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sky.h"
#include "window_world.h"

namespace ember::testing {
namespace {

// One test fills a world from fixed numbers, runs a few frames and compares the last one, channel
// by channel, with a PNG on disk. In update mode it writes that PNG instead and skips the
// comparison. The path hangs off the source directory given at build time, so it does not depend
// on where the test is run from. Any visible change to buildScene or Overlay calls for a new
// image.
const std::string kReference =
    std::string(EMBER_SOURCE_DIR) + "/tests/engine/render/reference/scene.png";

class Overlay : public BehaviourOf<Overlay> {
  public:
    void onGui(GuiPass& gui) override {
        gui.drawRect(Vec4(4.f, 4.f, 70.f, 22.f), Vec4(0.1f, 0.1f, 0.2f, 0.7f));
        // Uses the panel's own rectangle, so the text is centred on it, and comes second to lie on
        // top.
        gui.drawText(Vec4(4.f, 4.f, 70.f, 22.f), "Ember 42", 14.f, Vec4(1.f, 0.85f, 0.3f, 1.f),
                     TextAlign::centre);
        gui.drawTexture(Vec4(150.f, 4.f, 16.f, 16.f), checker_, Vec4(1.f));
    }

  private:
    std::shared_ptr<Texture> checker_ = [] {
        std::vector<uint8_t> px;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // Squares alternate between (255, 0, 90) and (30, 225, 90), so a shifted or
                // mirrored texture changes the picture.
                const uint8_t v = (x + y) % 2 ? 255 : 30;
                px.insert(px.end(), {v, uint8_t(255 - v), 90, 255});
            }
        return std::make_shared<Texture>(4, 4, std::move(px));
    }();
};

void buildScene(World& w) {
    SceneObject& cam = w.create("Camera");
    cam.setPosition(Vec3(0.f, 4.f, -9.f));
    cam.lookAt(Vec3(0.f, 1.f, 0.f));
    cam.add<Camera>(CameraDef{.fieldOfView = 55.f});

    SceneObject& sun = w.create("Sun");
    sun.setEulerAngles(Vec3(50.f, 30.f, 0.f));
    sun.add<Light>();

    auto& sky = w.create("Air").add<Sky>();
    // The camera stands about 9.5 from the point it looks at, so fog begins just short of the
    // middle of the scene and thickens over the ground behind.
    sky.fogStart = 8.f;
    sky.fogEnd = 40.f;

    std::vector<float> heights;
    for (int r = 0; r < 17; ++r)
        for (int c = 0; c < 17; ++c)
            heights.push_back(0.4f * std::sin(float(c) * 0.7f) * std::cos(float(r) * 0.5f));
    SceneObject& ground = w.create("Ground");
    // 17 samples 2 apart span 32, so this offset centres the ground on x and runs it from -8 to 24
    // along z. The heights stay within 0.4 of -0.5.
    ground.setPosition(Vec3(-16.f, -0.5f, -8.f));
    auto& terrain = ground.add<MeshRenderer>();
    terrain.mesh = Mesh::terrain(17, 17, 2.f, heights);
    terrain.material.colour = Vec4(0.35f, 0.6f, 0.3f, 1.f);

    SceneObject& box = w.create("Box");
    box.setPosition(Vec3(-2.f, 0.5f, 0.f));
    box.setEulerAngles(Vec3(0.f, 30.f, 0.f));
    auto& boxLook = box.add<MeshRenderer>();
    boxLook.mesh = Mesh::box(Vec3(1.5f));
    boxLook.material.colour = Vec4(0.8f, 0.3f, 0.2f, 1.f);

    SceneObject& ball = w.create("Ball");
    ball.setPosition(Vec3(1.5f, 2.5f, 1.f));
    auto& ballLook = ball.add<MeshRenderer>();
    ballLook.mesh = Mesh::sphere(0.8f, 20);
    ballLook.material.colour = Vec4(0.9f, 0.9f, 0.95f, 1.f);
    ballLook.castsBlobShadow = true;
    // Twice the ball's radius, so the shadow is wider than the ball that casts it.
    ballLook.blobShadowRadius = 1.6f;

    SceneObject& lamp = w.create("Lamp");
    lamp.setPosition(Vec3(3.5f, 0.8f, -1.f));
    auto& lampLook = lamp.add<MeshRenderer>();
    lampLook.mesh = Mesh::cone(0.5f, 1.6f, 12);
    lampLook.material.lit = false;
    lampLook.material.colour = Vec4(0.2f, 0.2f, 0.2f, 1.f);
    lampLook.material.emissive = Vec3(0.9f, 0.6f, 0.1f);

    SceneObject& pane = w.create("Pane");
    pane.setPosition(Vec3(0.f, 1.2f, -3.f));
    // A plane is built lying flat; the quarter turn stands it up between the camera at z = -9 and
    // the box and ball, which show through it.
    pane.setEulerAngles(Vec3(-90.f, 0.f, 0.f));
    auto& paneLook = pane.add<MeshRenderer>();
    paneLook.mesh = Mesh::plane(2.f, 1.5f);
    paneLook.material.colour = Vec4(0.3f, 0.5f, 1.f, 0.45f);
    paneLook.material.blend = BlendMode::alpha;
    paneLook.material.lit = false;

    SceneObject& spray = w.create("Spray");
    spray.setPosition(Vec3(-3.5f, 2.5f, 2.f));
    const Vec4 water(0.7f, 0.85f, 1.f, 0.8f);
    // Equal start and end values keep size and colour the same whatever the particles' age, and
    // with no speed or gravity they do not drift between frames.
    spray
        .add<ParticleEmitter>(EmitterSettings{.lifetime = 100.f,
                                              .startSpeed = 0.f,
                                              .gravityFactor = 0.f,
                                              .startSize = 1.2f,
                                              .endSize = 1.2f,
                                              .startColour = water,
                                              .endColour = water})
        .emit(3);

    w.create("Overlay").add<Overlay>();
}

TEST(ReferenceScene, MatchesTheCommittedImage) {
    std::string error;
    auto world = makeWindowWorld(176, 112, &error);
    ASSERT_TRUE(world) << error;
    buildScene(*world);
    for (int i = 0; i < 3; ++i) world->frame();
    const Renderer& renderer = *world->findSubsystem<Renderer>();
    EXPECT_EQ(renderer.stats().cameras, 1);
    EXPECT_GE(renderer.stats().particles, 1);

    // Only the variable's presence counts: an empty value or 0 also rewrites the image. The skip
    // returns at once, so a new image is not compared with the frame it came from.
    if (std::getenv("EMBER_UPDATE_REFERENCE")) {
        ASSERT_TRUE(renderer.saveScreenshot(kReference));
        GTEST_SKIP() << "reference image rewritten: " << kReference;
    }
    const Frame got = lastFrame(*world);
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, to line up with the
    // frame's RGBA bytes.
    stbi_uc* want = stbi_load(kReference.c_str(), &w, &h, &channels, 4);
    ASSERT_TRUE(want) << "missing reference image " << kReference;
    // The loop below indexes the loaded image by the frame's length, so the sizes must agree
    // first.
    ASSERT_EQ(w, got.width);
    ASSERT_EQ(h, got.height);
    // Mesa's software rasteriser is byte-stable; the tolerance only absorbs
    // rounding differences between driver builds.
    int off = 0, worst = 0;
    for (size_t i = 0; i < got.rgba.size(); ++i) {
        const int d = std::abs(int(got.rgba[i]) - int(want[i]));
        worst = std::max(worst, d);
        if (d > 6) ++off;
    }
    stbi_image_free(want);
    // The frame has 176 * 112 * 4 = 78848 channel values, so up to 157 may be off by more than 6.
    // A pixel wrong in three channels counts three times.
    EXPECT_LE(off, int(got.rgba.size() / 500)) << "worst channel difference " << worst;
    // The check above does not stop the test, so a failing picture can still be saved for
    // comparing by eye.
    if (off > int(got.rgba.size() / 500))
        renderer.saveScreenshot(std::string(::testing::TempDir()) + "/scene_got.png");
}

}  // namespace
}  // namespace ember::testing
