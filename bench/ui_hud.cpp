// The UI side of a frame with a play HUD: one canvas with a status bar,
// rows of arrow and speed buttons with captions, a joystick, a filled
// meter, a radial dial and two hidden panels, at 1280x720. The argument is
// the number of widgets: the play HUD has about 150; 5,000 shows whether
// the cost per widget holds when the tree grows. Measured through headless
// World frames: the UI step (two fingers holding buttons, a third dragging
// the joystick) plus building the 2D draw queue, and the same with a fourth
// finger tapping every frame, which makes every frame hit test.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_hud.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "engine/ui/widget.h"

namespace {

using namespace ember;

constexpr int kButtonsPerRow = 10;

// Returns the number of widgets built, at least `widgets`.
int buildHud(World& world, int widgets) {
    SceneObject& root = world.create("Hud");
    root.add<Canvas>();
    int count = 0;
    auto sprite = Sprite::whole(Texture::solid(64, 64, 255, 255, 255));
    for (int i = 0; i < 3; ++i) {
        Image& box =
            bench::placed<Image>(world, root, "Box", {20.f + 300.f * i, 20.f}, {260.f, 64.f});
        Text& t = bench::placed<Text>(world, box.object(), "Text", {10.f, 0.f}, {240.f, 64.f});
        t.text = "05:00";
        count += 2;
    }
    bench::meterAndDial(world, root, sprite, 100.f);
    count += 2;
    Joystick& stick = bench::placed<Joystick>(world, root, "Stick", {900.f, 300.f}, {240.f, 240.f});
    stick.background = stick.thumb = sprite;
    ++count;
    for (int p = 0; p < 2; ++p) {
        SceneObject& panel = world.create("Panel", &root);
        for (int i = 0; i < 8; ++i)
            bench::placed<Image>(world, panel, "Row", {300.f, 200.f + 40.f * i}, {600.f, 36.f});
        panel.setActive(false);
        count += 8;
    }
    // Rows of buttons, the first row on top of the others where the
    // fingers press, each an image with a button and a caption.
    for (int row = 0; count < widgets; ++row) {
        SceneObject& strip = world.create("Strip", &root);
        for (int i = 0; i < kButtonsPerRow && count < widgets; ++i) {
            Image& face = bench::placed<Image>(world, strip, "Button",
                                               {40.f + 120.f * i, 600.f - 4.f * float(row % 100)},
                                               {104.f, 104.f});
            face.sprite = sprite;
            face.object().add<Button>().addPointerDownListener([] {});
            Label& caption =
                bench::placed<Label>(world, face.object(), "Caption", {0.f, 70.f}, {104.f, 30.f});
            caption.text = "Go";
            count += 3;
        }
    }
    return count;
}

void hudFrames(benchmark::State& state, bool tap) {
    Log::setQuiet(true);
    World world;
    TestDriver driver(world);
    const int widgets = buildHud(world, int(state.range(0)));
    driver.pointerDown({90.f, 650.f}, 1);
    driver.pointerDown({210.f, 650.f}, 2);
    driver.pointerDown({1020.f, 420.f}, 3);
    driver.runFrames(2);
    float x = 0.f;
    bool down = false;
    for (auto _ : state) {
        x = x > 60.f ? -60.f : x + 1.f;
        driver.pointerMove({1020.f + x, 420.f - x}, 3);
        if (tap) {
            down = !down;
            if (down)
                driver.pointerDown({570.f, 650.f}, 4);
            else
                driver.pointerUp({570.f, 650.f}, 4);
        }
        driver.runFrames(1);
        benchmark::DoNotOptimize(world.gui().commands().data());
    }
    state.counters["widgets"] = double(widgets);
    state.counters["commands"] = double(world.gui().commands().size());
    state.counters["per_widget"] =
        benchmark::Counter(double(widgets), benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

void UiHudFrame(benchmark::State& state) {
    hudFrames(state, false);
}
BENCHMARK(UiHudFrame)->Arg(150)->Arg(5000)->Unit(benchmark::kMicrosecond);

void UiHudTapFrame(benchmark::State& state) {
    hudFrames(state, true);
}
BENCHMARK(UiHudTapFrame)->Arg(150)->Arg(5000)->Unit(benchmark::kMicrosecond);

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
