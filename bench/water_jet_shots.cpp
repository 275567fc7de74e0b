// The hose's water as the player sees it: the shipped play scene (level 3 by
// default, or JET_SHOTS_LEVEL), flown by the autopilot in the chase view at
// 1280x720, stepped by 1/60 s a frame so every run draws the same frames.
// With RENDER_FRAME_SHOTS=dir it writes a picture each second of the
// spraying stretch (jet-<second>.png), to pick docs/water-jet.png from.
// Also times the frames of that stretch, with and without the particles, so
// a change to how water is drawn shows what it costs.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_window.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/platform/sdl_backend.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sky.h"
#include "game/core/game_controller.h"
#include "game/gameplay/hose_controller.h"
#include "game/scenes/effect_presets.h"
#include "game/scenes/fire_effects.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/play_scene.h"

namespace {

using namespace ember;
using Clock = std::chrono::steady_clock;

constexpr double kFrom = 28.0;  // game seconds: the descent onto the fire
constexpr int kFrames = 12 * 60;

int level() {
    const char* chosen = std::getenv("JET_SHOTS_LEVEL");
    return chosen ? std::clamp(std::atoi(chosen), 1, 10) : 3;
}

void WaterJet(benchmark::State& state) {
    Log::setQuiet(true);
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto backend = bench::openBenchWindow(state, 1280, 720);
    if (!backend) return;
    char pattern[] = "/tmp/ember_jet_shots_XXXXXX";
    const std::filesystem::path dataDir = mkdtemp(pattern) ? pattern : "";
    WorldConfig config;
    config.backend = std::move(backend);
    config.dataDir = dataDir.string();
    config.assetsDir = std::string(EMBER_SOURCE_DIR) + "/assets";
    auto world = std::make_unique<World>(std::move(config));
    registerGameScenes(*world);
    world->statics<PlaySceneOptions>().pilot = PlaySceneOptions::Pilot::fly;
    GameController::Instance(*world).SelectedLevel = level();
    world->loadScene("PlayScene");
    Renderer* renderer = world->findSubsystem<Renderer>();
    const char* shots = std::getenv("RENDER_FRAME_SHOTS");
    renderer->keepFrames = shots != nullptr;
    renderer->passes = 0;
    for (int i = 0; i < 60 * 120 && world->time().gameTime() < kFrom; ++i) world->frame();
    renderer->passes = Renderer::passAll;

    // Frames take turns with and without the particles, so the particles'
    // share holds on a loaded machine.
    std::vector<double> with, without;
    int frame = 0, drawn = 0;
    // Fragments drawn, counted by the GPU: what the particles cost in
    // pixels, the same on a quiet machine and a loaded one.
    GLuint query = 0;
    glGenQueries(1, &query);
    double fragmentsWith = 0.0, fragmentsWithout = 0.0;
    for (auto _ : state) {
        const bool all = frame % 2 == 0;
        renderer->passes =
            all ? Renderer::passAll : Renderer::passAll & ~uint32_t(Renderer::passParticles);
        const auto start = Clock::now();
        glBeginQuery(GL_SAMPLES_PASSED, query);
        world->frame();
        glEndQuery(GL_SAMPLES_PASSED);
        glFinish();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        (all ? with : without).push_back(ms);
        GLuint64 fragments = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &fragments);
        (all ? fragmentsWith : fragmentsWithout) += double(fragments);
        if (all) drawn = std::max(drawn, renderer->stats().particles);
        if (shots && all && frame % 60 == 0)
            renderer->saveScreenshot(std::string(shots) + "/jet-" +
                                     std::to_string(int(world->time().gameTime() + 0.5)) + ".png");
        ++frame;
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["frame_ms"] = median(with);
    state.counters["without_particles_ms"] = median(without);
    state.counters["particles_ms"] = median(with) - median(without);
    state.counters["most_particles"] = drawn;
    const double screen = 1280.0 * 720.0, half = double(kFrames / 2);
    state.counters["screens_per_frame"] = fragmentsWith / half / screen;
    state.counters["particle_screens"] = (fragmentsWith - fragmentsWithout) / half / screen;
    glDeleteQueries(1, &query);
    world.reset();
    std::error_code ignored;
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ignored);
}

// With RENDER_FRAME_SHOTS=dir: the hose's streams as built for play, seen
// from the side on a bare stage, spraying ahead and down onto a roof
// (jet-side.png): the arc, the ribbon and the splash.
void WaterJetSide(benchmark::State& state) {
    Log::setQuiet(true);
    auto backend = bench::openBenchWindow(state, 1280, 720);
    if (!backend) return;
    WorldConfig config;
    config.backend = std::move(backend);
    World world(std::move(config));
    SceneObject& sun = world.create("Sun");
    sun.setEulerAngles(Vec3(48.f, -35.f, 0.f));
    sun.add<Light>();
    world.create("Air").add<Sky>();
    auto& ground = world.create("Ground").add<MeshRenderer>();
    ground.mesh = Mesh::plane(200.f, 200.f);
    ground.material.colour = Vec4(0.36f, 0.56f, 0.26f, 1.f);
    SceneObject& roof = world.create("Roof");
    roof.setPosition(Vec3(0.f, 2.f, 9.f));
    roof.add<BoxCollider>(BoxColliderDef{.size = Vec3(6.f, 4.f, 6.f)});
    SceneObject& walls = world.create("Walls", &roof);
    walls.setLocalScale(Vec3(6.f, 4.f, 6.f));
    auto& look = walls.add<MeshRenderer>();
    look.mesh = Mesh::box();
    look.material.colour = Vec4(0.45f, 0.3f, 0.2f, 1.f);
    SceneObject& nozzle = world.create("Nozzle");
    nozzle.setPosition(Vec3(0.f, 9.f, 0.f));
    nozzle.setEulerAngles(Vec3(35.f, 0.f, 0.f));
    const EffectPresets looks =
        loadEffectPresets(std::string(EMBER_SOURCE_DIR) + "/assets/effects/effects.json");
    auto& hose = nozzle.add<HoseController>();
    for (ParticleEmitter* e : buildHoseEmitters(world, nozzle, looks))
        hose.emiiters.push_back(Ref(e));
    SceneObject& cam = world.create("Camera");
    cam.setPosition(Vec3(16.f, 7.f, 5.f));
    cam.lookAt(Vec3(0.f, 5.f, 5.f));
    cam.add<Camera>().fieldOfView = 50.f;
    for (auto _ : state) {
        hose.emitOn();
        world.frame();
    }
    if (const char* dir = std::getenv("RENDER_FRAME_SHOTS"))
        world.findSubsystem<Renderer>()->saveScreenshot(std::string(dir) + "/jet-side.png");
}

}  // namespace

BENCHMARK(WaterJetSide)->Iterations(120);
BENCHMARK(WaterJet)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
