// The play HUD fits every screen shape a phone has: in flight no two of its
// boxes and buttons overlap, wide (19.5:9), ordinary (16:9), squarer (4:3)
// or held upright.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/headless_backend.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "engine/ui/widget.h"
#include "game/gameplay/scene_controller.h"
#include "game/scenes/game_scenes.h"

namespace ember {
namespace {

struct Shown {
    std::string name;
    Vec4 rect;
};

bool square(const Vec4& r) {
    return std::abs(r.z - r.w) < 0.5f;
}

// Square widgets are the round icon buttons: their discs must not touch.
// Anything else is compared as a rectangle.
bool overlap(const Vec4& a, const Vec4& b) {
    if (square(a) && square(b)) {
        const Vec2 ca(a.x + a.z * 0.5f, a.y + a.w * 0.5f), cb(b.x + b.z * 0.5f, b.y + b.w * 0.5f);
        return glm::length(ca - cb) < (a.z + b.z) * 0.5f;
    }
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

TEST(HudFit, NothingOverlapsInFlightOnAnyScreenShape) {
    for (const Vec2 screen :
         {Vec2(2340.f, 1080.f), Vec2(1280.f, 720.f), Vec2(1024.f, 768.f), Vec2(720.f, 1280.f)}) {
        WorldConfig config;
        config.assetsDir = std::string(EMBER_SOURCE_DIR) + "/assets";
        config.backend = std::make_unique<HeadlessBackend>(1.0 / 60.0, screen);
        World world(std::move(config));
        TestDriver driver(world);
        registerGameScenes(world);
        world.prefs().setInt("tut2", 1);
        world.loadScene("PlayScene");
        driver.runSeconds(6.0);
        ASSERT_TRUE(world.findFirst<SceneController>()->gameStarted());

        // The status boxes and every button a player can reach in flight.
        std::vector<Shown> shown;
        for (const auto& o : world.objects()) {
            if (!o->activeInHierarchy()) continue;
            const bool box = o->name() == "TimeBox" || o->name() == "MeterBox";
            if (box || o->get<Button>()) {
                const Image* image = o->get<Image>();
                ASSERT_TRUE(image) << o->name();
                shown.push_back({o->name(), image->screenRect()});
            }
        }
        ASSERT_GE(shown.size(), 10u);
        for (size_t i = 0; i < shown.size(); ++i) {
            const Vec4& r = shown[i].rect;
            EXPECT_GE(r.x, 0.f) << shown[i].name;
            EXPECT_LE(r.x + r.z, screen.x) << shown[i].name;
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(overlap(r, shown[j].rect)) << shown[i].name << " and " << shown[j].name
                                                        << " at " << screen.x << "x" << screen.y;
        }
    }
}

}  // namespace
}  // namespace ember
