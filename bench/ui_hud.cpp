// The UI side of a frame with a full play HUD: one canvas with a status
// bar, ten arrow and speed buttons with captions, a joystick, a filled
// meter, a radial dial and two hidden panels, at 1280x720. Measured: the
// world's UI step (two fingers holding buttons, a third dragging the
// joystick) plus building the 2D queue, through a headless World frame.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_hud.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "engine/ui/widget.h"

namespace {

using namespace ember;

void buildHud(World& world) {
    SceneObject& root = world.create("Hud");
    root.add<Canvas>();
    auto sprite = Sprite::whole(Texture::solid(64, 64, 255, 255, 255));
    for (int i = 0; i < 3; ++i) {
        Image& box =
            bench::placed<Image>(world, root, "Box", {20.f + 300.f * i, 20.f}, {260.f, 64.f});
        Text& t = bench::placed<Text>(world, box.object(), "Text", {10.f, 0.f}, {240.f, 64.f});
        t.text = "05:00";
    }
    bench::meterAndDial(world, root, sprite, 100.f);
    for (int i = 0; i < 10; ++i) {
        Image& face =
            bench::placed<Image>(world, root, "Button", {40.f + 120.f * i, 600.f}, {104.f, 104.f});
        face.sprite = sprite;
        face.object().add<Button>().addPointerDownListener([] {});
        Label& caption =
            bench::placed<Label>(world, face.object(), "Caption", {0.f, 70.f}, {104.f, 30.f});
        caption.text = "Go";
    }
    Joystick& stick = bench::placed<Joystick>(world, root, "Stick", {900.f, 300.f}, {240.f, 240.f});
    stick.background = stick.thumb = sprite;
    for (int p = 0; p < 2; ++p) {
        SceneObject& panel = world.create("Panel", &root);
        for (int i = 0; i < 8; ++i)
            bench::placed<Image>(world, panel, "Row", {300.f, 200.f + 40.f * i}, {600.f, 36.f});
        panel.setActive(false);
    }
}

void UiHudFrame(benchmark::State& state) {
    Log::setQuiet(true);
    World world;
    TestDriver driver(world);
    buildHud(world);
    driver.pointerDown({90.f, 650.f}, 1);
    driver.pointerDown({210.f, 650.f}, 2);
    driver.pointerDown({1020.f, 420.f}, 3);
    driver.runFrames(2);
    float x = 0.f;
    for (auto _ : state) {
        x = x > 60.f ? -60.f : x + 1.f;
        driver.pointerMove({1020.f + x, 420.f - x}, 3);
        driver.runFrames(1);
        benchmark::DoNotOptimize(world.gui().commands().data());
    }
    state.counters["commands"] = double(world.gui().commands().size());
}
BENCHMARK(UiHudFrame)->Unit(benchmark::kMicrosecond);

// The same frame with no UI at all: what the world's loop costs by itself.
void EmptyFrame(benchmark::State& state) {
    Log::setQuiet(true);
    World world;
    TestDriver driver(world);
    for (auto _ : state) {
        driver.pointerMove({0.f, 0.f}, 3);
        driver.runFrames(1);
    }
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
