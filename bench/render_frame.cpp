// A play-like frame at 1280x720 through the engine's renderer, against the
// same geometry drawn by a bare OpenGL 3.3 loop (render_bare_loop.h): a
// 129x129 height-grid terrain (the game's size), 100 lit boxes, 500 blended particles and a
// full HUD (twelve buttons with captions, status boxes with text, a filled
// meter and dial, a joystick, text lines). Run with SDL_VIDEODRIVER=offscreen;
// each iteration is one frame waited out with glFinish, so the GPU's share
// counts. Reported: the median frame of each, and their ratio measured with
// the two loops taking turns frame by frame (fair under a shared machine).
#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_hud.h"
#include "bench/bench_window.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/sdl_backend.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/frustum.h"
#include "engine/render/gui_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sky.h"
#include "engine/ui/widget.h"
#include "game/core/game_controller.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/helicopter_model.h"
#include "game/scenes/play_scene.h"
#include "game/scenes/props.h"
#include "render_bare_loop.h"

namespace {

using namespace ember;

struct Setup {
    int width = 1280, height = 720;
    int grid = 129;  // terrain heights per side, as the game's landscape
    float cell = 4.f;
    int boxes = 100;  // a 10 x 10 field
    int shadowBoxes = 4;
    int emitters = 10;
    int particlesEach = 50;
    int buttons = 12;
    int warmupFrames = 30;
    int frames = 300;  // timed frames per benchmark run
    // Flying in over a corner: the whole landscape in view, the far side in fog.
    Vec3 eye{-30.f, 60.f, -30.f};
    Vec3 lookAt{256.f, 0.f, 256.f};
};
const Setup kSetup;

float groundHeight(float x, float z) {
    return 14.f * std::sin(x * 0.021f) * std::cos(z * 0.017f) +
           5.f * std::sin(x * 0.09f + z * 0.05f) + 2.f * std::cos(z * 0.23f);
}

std::shared_ptr<Texture> buttonTexture() {
    std::vector<uint8_t> px;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(float(x) - 31.5f, float(y) - 31.5f) / 32.f;
            const uint8_t edge = uint8_t(std::clamp((1.f - d) * 8.f, 0.f, 1.f) * 255.f);
            px.insert(px.end(), {uint8_t(200 + y / 2), uint8_t(200 + x / 2), 230, edge});
        }
    return std::make_shared<Texture>(64, 64, std::move(px));
}

void buildHud(World& world, const std::shared_ptr<Texture>& texture) {
    SceneObject& root = world.create("Hud");
    root.add<Canvas>();
    auto sprite = Sprite::whole(texture);
    const char* status[3] = {"05:00", "Fires 3 / 12", "Water 76%"};
    for (int i = 0; i < 3; ++i) {
        Image& box =
            bench::placed<Image>(world, root, "Box", {20.f + 300.f * i, 20.f}, {260.f, 56.f});
        box.colour = Vec4(0.05f, 0.1f, 0.2f, 0.6f);
        Text& t = bench::placed<Text>(world, box.object(), "Text", {10.f, 0.f}, {240.f, 56.f});
        t.text = status[i];
    }
    bench::meterAndDial(world, root, sprite, 90.f);
    const char* lines[4] = {"Altitude 42 m", "Speed 18 m/s", "Wind NE 4", "Hold the hose key"};
    for (int i = 0; i < 4; ++i) {
        Text& t = bench::placed<Text>(world, root, "Line", {960.f, 20.f + 34.f * i}, {300.f, 30.f});
        t.text = lines[i];
        t.fontSize = 22.f;
        t.align = TextAlign::right;
    }
    const int perRow = kSetup.buttons / 2;
    for (int i = 0; i < kSetup.buttons; ++i) {
        const Vec2 at = {30.f + 100.f * float(i % perRow), 500.f + 105.f * float(i / perRow)};
        Image& face = bench::placed<Image>(world, root, "Button", at, {92.f, 92.f});
        face.sprite = sprite;
        face.object().add<Button>().addPointerDownListener([] {});
        Label& caption =
            bench::placed<Label>(world, face.object(), "Caption", {0.f, 62.f}, {92.f, 28.f});
        caption.text = "Go " + std::to_string(i + 1);
        caption.fontSize = 20.f;
    }
    Joystick& stick =
        bench::placed<Joystick>(world, root, "Stick", {1000.f, 420.f}, {240.f, 240.f});
    stick.background = stick.thumb = sprite;
}

void buildScene(World& w, const std::shared_ptr<Texture>& hudTexture) {
    const Setup& s = kSetup;
    SceneObject& cam = w.create("Camera");
    cam.setPosition(s.eye);
    cam.lookAt(s.lookAt);
    cam.add<Camera>();

    SceneObject& sun = w.create("Sun");
    sun.setEulerAngles(Vec3(50.f, 30.f, 0.f));
    sun.add<Light>();
    w.create("Air").add<Sky>();

    std::vector<float> heights;
    for (int r = 0; r < s.grid; ++r)
        for (int c = 0; c < s.grid; ++c)
            heights.push_back(groundHeight(float(c) * s.cell, float(r) * s.cell));
    auto& terrain = w.create("Ground").add<MeshRenderer>();
    terrain.mesh = Mesh::terrain(s.grid, s.grid, s.cell, heights);
    terrain.material.colour = Vec4(0.35f, 0.6f, 0.3f, 1.f);

    auto box = Mesh::box(Vec3(1.f));
    const float extent = float(s.grid - 1) * s.cell;
    for (int i = 0; i < s.boxes; ++i) {
        const float x = extent * (0.1f + 0.08f * float(i % 10));
        const float z = extent * (0.1f + 0.08f * float(i / 10));
        const float size = 4.f + float(i % 7);
        SceneObject& o = w.create("Box");
        const bool floating = i < s.shadowBoxes;  // carried loads cast blob shadows
        o.setPosition(Vec3(x, groundHeight(x, z) + size * 0.5f + (floating ? 20.f : 0.f), z));
        o.setEulerAngles(Vec3(0.f, float(i * 37 % 360), 0.f));
        o.setLocalScale(Vec3(size));
        auto& look = o.add<MeshRenderer>();
        look.mesh = box;
        look.material.colour = Vec4(0.5f + 0.05f * float(i % 9), 0.3f + 0.06f * float(i % 5),
                                    0.2f + 0.07f * float(i % 4), 1.f);
        look.castsBlobShadow = floating;
        look.blobShadowRadius = size;
    }

    for (int e = 0; e < s.emitters; ++e) {
        SceneObject& o = w.create("Spray");
        const float x = extent * (0.2f + 0.06f * float(e)), z = extent * (0.3f + 0.04f * float(e));
        o.setPosition(Vec3(x, groundHeight(x, z) + 15.f, z));
        o.setEulerAngles(Vec3(-60.f, float(e * 36), 0.f));
        const Vec4 water(0.7f, 0.85f, 1.f, 0.6f);
        o.add<ParticleEmitter>(EmitterSettings{.lifetime = 1e6f,
                                               .startSpeed = 9.f,
                                               .spreadAngle = 25.f,
                                               .gravityFactor = 0.3f,
                                               .startSize = 2.5f,
                                               .endSize = 2.5f,
                                               .startColour = water,
                                               .endColour = water})
            .emit(s.particlesEach);
    }
    buildHud(w, hudTexture);
}

std::unique_ptr<World> makeWorld(const std::shared_ptr<Texture>& hudTexture, std::string* error) {
    auto backend = makeWindowBackend(WindowOptions::replayable(kSetup.width, kSetup.height), error);
    if (!backend) return nullptr;
    WorldConfig config;
    config.backend = std::move(backend);
    auto world = std::make_unique<World>(std::move(config));
    buildScene(*world, hudTexture);
    // The sprays fan out, then the clock stops: every frame draws the same particles.
    for (int i = 0; i < kSetup.warmupFrames; ++i) world->frame();
    world->time().setTimeScale(0.f);
    world->frame();
    return world;
}

// The HUD's 2D queue as finished triangles, runs split where the texture changes.
void addHud(World& world, const Texture& sprite, bare::Scene& out) {
    const Font& font = *Font::defaultFont();
    const Vec2 solid = font.solidUv();
    std::vector<GlyphQuad> glyphs;
    auto corner = [&](Vec2 p, Vec2 uv, const Vec4& colour, int texture) {
        if (out.hudRuns.empty() || out.hudRuns.back().texture != texture)
            out.hudRuns.push_back({texture, GLint(out.hud.size()), 0});
        ++out.hudRuns.back().count;
        bare::HudVertex v{p.x, p.y, uv.x, uv.y, {}};
        for (int k = 0; k < 4; ++k) v.rgba[k] = uint8_t(clamp01(colour[k]) * 255.f + 0.5f);
        out.hud.push_back(v);
    };
    auto quad = [&](const Vec4& r, const Vec4& uv, const Vec4& colour, int texture) {
        const Vec2 p[4] = {{r.x, r.y}, {r.x + r.z, r.y}, {r.x + r.z, r.y + r.w}, {r.x, r.y + r.w}};
        const Vec2 t[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
        for (int k : {0, 1, 2, 0, 2, 3}) corner(p[k], t[k], colour, texture);
    };
    for (const GuiCommand& c : world.gui().commands()) {
        const int texture = c.texture.get() == &sprite ? 1 : 0;
        switch (c.kind) {
            case GuiCommand::Kind::rect:
                quad(c.rect, Vec4(solid, solid), c.colour, 0);
                break;
            case GuiCommand::Kind::texture:
                quad(c.rect, texture ? c.uv : Vec4(solid, solid), c.colour, texture);
                break;
            case GuiCommand::Kind::text:
                glyphs.clear();
                font.layout(c.text, c.textSize, c.rect, c.align, glyphs);
                for (const GlyphQuad& g : glyphs) quad(g.rect, g.uv, c.colour, 0);
                break;
            case GuiCommand::Kind::triangles:
                for (size_t i = 0; i < c.vertices.size(); ++i)
                    corner(c.vertices[i], texture ? c.texCoords[i] : solid, c.colour, texture);
                break;
        }
    }
    out.atlas = font.atlas();
    out.atlasWidth = font.atlasWidth();
    out.atlasHeight = font.atlasHeight();
    out.sprite = sprite.pixels();
    out.spriteWidth = sprite.width();
    out.spriteHeight = sprite.height();
}

// What the renderer draws in the world's last frame, as plain arrays.
bare::Scene extract(World& world, const Texture& hudSprite) {
    bare::Scene s;
    const Camera& cam = *world.findByName("Camera")->get<Camera>();
    s.viewProjection = cam.projectionMatrix() * cam.viewMatrix();
    s.eye = cam.object().position();
    s.right = cam.object().right();
    s.up = cam.object().up();
    s.forward = cam.object().forward();
    const SceneObject& sun = *world.findByName("Sun");
    const Light& light = *sun.get<Light>();
    s.toLight = -glm::normalize(sun.forward());
    s.lightColour = light.colour * light.intensity;
    s.ambient = light.ambient;
    const Sky& sky = *world.findByName("Air")->get<Sky>();
    s.skyTop = sky.top;
    s.skyHorizon = sky.horizon;
    s.skyBottom = sky.bottom;
    s.fogColour = sky.fogColour;
    s.fogStart = sky.fogStart;
    s.fogEnd = sky.fogEnd;
    s.shadowLook = Vec2(sky.blobShadowStrength, 1.f / sky.blobShadowFadeHeight);
    for (const auto& o : world.objects()) {
        const MeshRenderer* r = o->get<MeshRenderer>();
        if (!r) continue;
        if (o->name() == "Ground") {
            s.terrainVertices = r->mesh->vertices;
            s.terrainIndices = r->mesh->indices;
            s.terrainColour = r->material.colour;
            continue;
        }
        s.boxVertices = r->mesh->vertices;
        s.boxIndices = r->mesh->indices;
        s.boxes.push_back({o->worldMatrix(), r->material.colour});
        if (r->castsBlobShadow) {
            const float half = 0.5f * o->localScale().y;
            s.shadows[size_t(s.shadowCount++)] =
                Vec4(o->position().x, o->position().y - half, o->position().z, r->blobShadowRadius);
        }
    }
    for (const ParticleEmitter* e : world.findSubsystem<ParticleSystem>()->emitters())
        for (const Particle& p : e->particles())
            s.particles.push_back({Vec4(p.position, e->sizeAt(p)), e->colourAt(p)});
    addHud(world, hudSprite, s);
    return s;
}

using Clock = std::chrono::steady_clock;

struct Frame {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// CPU time of the calling thread: the share of a frame the rasteriser's
// threads cannot take over (state, vertex shading, binning, our own code).
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double finishMs(Clock::time_point start) {
    glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Results {
    double renderer = 0.0, bare = 0.0, turnsRenderer = 0.0, turnsBare = 0.0;
} gResults;

void report(benchmark::State& state, const std::vector<double>& ms, const char* name) {
    const double m = median(ms);
    state.counters[std::string(name) + "_median_ms"] = m;
    state.counters[std::string(name) + "_fps"] = 1000.0 / m;
}

struct Live {
    std::shared_ptr<Texture> hudTexture = buttonTexture();
    std::unique_ptr<World> world;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool open(benchmark::State& state) {
        std::string error;
        world = makeWorld(hudTexture, &error);
        if (!world) {
            state.SkipWithError(("no window: " + error).c_str());
            return false;
        }
        window = SDL_GL_GetCurrentWindow();
        context = SDL_GL_GetCurrentContext();
        // Like the game when it takes no screenshot; the bare loop keeps none.
        world->findSubsystem<Renderer>()->keepFrames = std::getenv("RENDER_FRAME_SHOTS") != nullptr;
        return true;
    }
    void makeCurrent() { SDL_GL_MakeCurrent(window, context); }
};

void checkScene(benchmark::State& state, const Renderer& r, const bare::Scene& s) {
    const FrameStats& st = r.stats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["chunks"] = st.chunksDrawn;
    state.counters["culled"] = st.meshesCulled;
    state.counters["particles"] = st.particles;
    state.counters["hud_quads"] = double(s.hud.size()) / 6.0;
    // Same work on both sides: nothing of the terrain or boxes culled, every particle drawn.
    if (st.meshesCulled != 0 || st.chunksDrawn != 64 || st.particles != int(s.particles.size()))
        state.SkipWithError("the renderer culls part of the scene; move the camera");
    const char* gl = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    state.SetLabel(std::string(gl ? gl : "?") + " | " + (version ? version : "?"));
}

void RendererFrame(benchmark::State& state) {
    Log::setQuiet(true);
    Live live;
    if (!live.open(state)) return;
    const bare::Scene scene = extract(*live.world, *live.hudTexture);
    checkScene(state, *live.world->findSubsystem<Renderer>(), scene);
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        live.world->frame();
        ms.push_back(finishMs(start));
        state.SetIterationTime(ms.back() / 1000.0);
    }
    report(state, ms, "renderer");
    gResults.renderer = median(ms);
}

// The bare loop in its own window with the scene uploaded and warmed up.
bool openBareLoop(benchmark::State& state, bare::Loop& loop, const bare::Scene& scene) {
    std::string error;
    if (!loop.open(kSetup.width, kSetup.height, &error)) {
        state.SkipWithError(("bare window: " + error).c_str());
        return false;
    }
    loop.upload(scene);
    for (int i = 0; i < kSetup.warmupFrames; ++i) loop.frame();
    glFinish();
    return true;
}

void BareFrame(benchmark::State& state) {
    Log::setQuiet(true);
    bare::Scene scene;
    {
        Live live;
        if (!live.open(state)) return;
        scene = extract(*live.world, *live.hudTexture);
    }
    bare::Loop loop;
    if (!openBareLoop(state, loop, scene)) return;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = Clock::now();
        loop.frame();
        ms.push_back(finishMs(start));
        state.SetIterationTime(ms.back() / 1000.0);
    }
    report(state, ms, "bare");
    gResults.bare = median(ms);
}

// With RENDER_FRAME_SHOTS=dir, both frames go to PNGs there, to see they match.
void saveShots(World& world, bare::Loop& loop) {
    const char* dir = std::getenv("RENDER_FRAME_SHOTS");
    if (!dir) return;
    world.findSubsystem<Renderer>()->saveScreenshot(std::string(dir) + "/renderer.png");
    loop.makeCurrent();
    loop.frameWithoutSwap();
    std::vector<uint8_t> rgba(size_t(kSetup.width) * size_t(kSetup.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSetup.width, kSetup.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    const int row = kSetup.width * 4;
    stbi_flip_vertically_on_write(1);
    stbi_write_png((std::string(dir) + "/bare.png").c_str(), kSetup.width, kSetup.height, 4,
                   rgba.data(), row);
    stbi_flip_vertically_on_write(0);
}

// Both loops alive, taking turns: drift in the machine's load hits both alike.
void RendererOverBare(benchmark::State& state) {
    Log::setQuiet(true);
    Live live;
    if (!live.open(state)) return;
    const bare::Scene scene = extract(*live.world, *live.hudTexture);
    bare::Loop loop;
    if (!openBareLoop(state, loop, scene)) return;
    saveShots(*live.world, loop);
    std::vector<double> engine, plain, engineCpu, plainCpu;
    for (auto _ : state) {
        live.makeCurrent();
        auto start = Clock::now();
        double cpu = threadCpuMs();
        live.world->frame();
        engine.push_back(finishMs(start));
        engineCpu.push_back(threadCpuMs() - cpu);
        loop.makeCurrent();
        start = Clock::now();
        cpu = threadCpuMs();
        loop.frame();
        plain.push_back(finishMs(start));
        plainCpu.push_back(threadCpuMs() - cpu);
        state.SetIterationTime((engine.back() + plain.back()) / 1000.0);
    }
    report(state, engine, "renderer");
    report(state, plain, "bare");
    state.counters["renderer_cpu_ms"] = median(engineCpu);
    state.counters["bare_cpu_ms"] = median(plainCpu);
    gResults.turnsRenderer = median(engine);
    gResults.turnsBare = median(plain);
    state.counters["ratio"] = gResults.turnsRenderer / gResults.turnsBare;
}

// --- The game's own play frame ---------------------------------------------
//
// The shipped play scene, level 3, flown by the autopilot in the chase view
// with the HUD: from the approach over the fire and its smoke down to the
// hose spraying the site. Every frame advances the game by 1/60 s whatever
// it cost, so each run draws the same frames. The frames before the
// measured stretch are run with nothing drawn, to get there quickly.
struct PlaySetup {
    int level = 3;
    double from = 20.0;  // game seconds: climbing out, the fire ahead
    int frames = 840;    // 14 s of play: approach, descent, spraying
};
const PlaySetup kPlay;

double percentile(std::vector<double> v, double share) {
    std::sort(v.begin(), v.end());
    return v[size_t(share * double(v.size() - 1))];
}

struct PlayRun {
    std::filesystem::path dataDir;
    std::unique_ptr<World> world;
    Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    bool open(benchmark::State& state) {
        setenv("ALSOFT_DRIVERS", "null", 0);
        auto backend = bench::openBenchWindow(state, kSetup.width, kSetup.height);
        if (!backend) return false;
        char pattern[] = "/tmp/ember_play_bench_XXXXXX";
        if (const char* made = mkdtemp(pattern)) dataDir = made;
        WorldConfig config;
        config.backend = std::move(backend);
        config.dataDir = dataDir.string();
        config.assetsDir = std::string(EMBER_SOURCE_DIR) + "/assets";
        world = std::make_unique<World>(std::move(config));
        window = SDL_GL_GetCurrentWindow();
        context = SDL_GL_GetCurrentContext();
        registerGameScenes(*world);
        world->statics<PlaySceneOptions>().pilot = PlaySceneOptions::Pilot::fly;
        GameController::Instance(*world).SelectedLevel = kPlay.level;
        world->loadScene("PlayScene");
        renderer = world->findSubsystem<Renderer>();
        renderer->keepFrames = std::getenv("RENDER_FRAME_SHOTS") != nullptr;
        renderer->passes = 0;
        for (int i = 0; i < 60 * 120 && world->time().gameTime() < kPlay.from; ++i) world->frame();
        renderer->passes = Renderer::passAll;
        for (int i = 0; i < 3; ++i) world->frame();
        glFinish();
        return true;
    }
    ~PlayRun() {
        world.reset();
        std::error_code ignored;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ignored);
    }
    void makeCurrent() { SDL_GL_MakeCurrent(window, context); }
    // The calling thread's CPU time in the last frame: our own work and
    // what the driver does on this thread (state, vertex shading, binning).
    double lastCpuMs = 0.0;
    // One frame, waited out on the GPU.
    double frame() {
        makeCurrent();
        const auto start = Clock::now();
        const double cpu = threadCpuMs();
        world->frame();
        const double ms = finishMs(start);
        lastCpuMs = threadCpuMs() - cpu;
        return ms;
    }
};

// Frames taking turns between two ways of drawing the same play: `setSecond`
// gets false before each odd frame and true before each even one. Returns
// the times of each way, in milliseconds.
template <class SetSecond>
std::pair<std::vector<double>, std::vector<double>> takeTurns(benchmark::State& state,
                                                              PlayRun& play,
                                                              SetSecond&& setSecond) {
    std::vector<double> first, second, cpu[2];
    size_t turn = 0;
    for (auto _ : state) {
        const bool isSecond = turn++ % 2 == 1;
        setSecond(isSecond);
        std::vector<double>& times = isSecond ? second : first;
        times.push_back(play.frame());
        cpu[isSecond].push_back(play.lastCpuMs);
        state.SetIterationTime(times.back() / 1000.0);
    }
    if (!first.empty() && !second.empty()) {
        const double a = median(cpu[0]), b = median(cpu[1]);
        std::printf("calling thread: A %.2f ms, B %.2f ms of CPU a frame: B/A %.3f\n", a, b, b / a);
        state.counters["caller_cpu_a_ms"] = a;
        state.counters["caller_cpu_b_ms"] = b;
    }
    return {std::move(first), std::move(second)};
}

double floorFrame(bare::FloorLoop& floor) {
    floor.makeCurrent();
    const auto start = Clock::now();
    floor.frame();
    return finishMs(start);
}

bool openFloor(benchmark::State& state, bare::FloorLoop& floor) {
    std::string error;
    if (!floor.open(kSetup.width, kSetup.height, &error)) {
        state.SkipWithError(("floor window: " + error).c_str());
        return false;
    }
    for (int i = 0; i < 10; ++i) floorFrame(floor);
    return true;
}

// The in-flight figure: the play frame against the fill-rate floor, taking
// turns frame by frame.
void PlayOverFloor(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    bare::FloorLoop floor;
    if (!openFloor(state, floor)) return;
    std::vector<double> frames, floors, cpu;
    for (auto _ : state) {
        frames.push_back(play.frame());
        cpu.push_back(play.lastCpuMs);
        floors.push_back(floorFrame(floor));
        state.SetIterationTime((frames.back() + floors.back()) / 1000.0);
    }
    if (const char* dir = std::getenv("RENDER_FRAME_SHOTS")) {
        play.renderer->saveScreenshot(std::string(dir) + "/play.png");
        // The same moment without the HUD: the house adverts' picture.
        play.renderer->passes = Renderer::passAll & ~uint32_t(Renderer::passGui);
        play.frame();
        play.renderer->saveScreenshot(std::string(dir) + "/play_without_hud.png");
        play.renderer->passes = Renderer::passAll;
    }
    const double m = median(frames), f = median(floors);
    state.counters["play_median_ms"] = m;
    state.counters["play_p95_ms"] = percentile(frames, 0.95);
    state.counters["play_fps"] = 1000.0 / m;
    state.counters["floor_median_ms"] = f;
    state.counters["ratio"] = m / f;
    state.counters["caller_cpu_ms"] = median(cpu);
    const FrameStats& st = play.renderer->stats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["chunk_runs"] = st.chunkRuns;
    state.counters["mesh_triangles"] = st.meshTriangles;
    state.counters["particles"] = st.particles;
    std::printf(
        "play frame: median %.2f ms (%.1f fps), 95th percentile %.2f ms; floor %.2f ms; "
        "ratio %.2f; calling thread %.2f ms of CPU\n",
        m, 1000.0 / m, percentile(frames, 0.95), f, m / f, median(cpu));
}

// The same figure with both loops presenting as the game does, one frame in
// flight: the next frame is built on this thread while the rasteriser's
// threads draw the last one. The two take turns in blocks, since a frame in
// flight cannot be shared between two contexts; the first frames of each
// block fill the pipeline and are not counted.
void PlayInFlightOverFloor(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    bare::FloorLoop floor;
    if (!openFloor(state, floor)) return;
    constexpr int kBlock = 12, kFill = 2;
    std::vector<double> frames, floors;
    int inBlock = 0;
    bool playTurn = true;
    Clock::time_point last;
    for (auto _ : state) {
        if (inBlock == 0) {
            if (playTurn)
                play.makeCurrent();
            else
                floor.makeCurrent();
            last = Clock::now();
        }
        if (playTurn)
            play.world->frame();
        else
            floor.frameInFlight();
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        if (inBlock >= kFill) (playTurn ? frames : floors).push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        if (++inBlock == kBlock) {
            glFinish();
            inBlock = 0;
            playTurn = !playTurn;
        }
    }
    const double m = median(frames), f = median(floors);
    state.counters["play_median_ms"] = m;
    state.counters["play_p95_ms"] = percentile(frames, 0.95);
    state.counters["floor_median_ms"] = f;
    state.counters["ratio"] = m / f;
    std::printf(
        "in flight: play median %.2f ms (%.1f fps), 95th percentile %.2f ms; floor %.2f ms; "
        "ratio %.2f\n",
        m, 1000.0 / m, percentile(frames, 0.95), f, m / f);
}

// What each pass costs: frames taking turns with one pass left out each
// (the others all drawn), so drift on the machine hits every case alike.
void PlayPassSplit(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    bare::FloorLoop floor;
    if (!openFloor(state, floor)) return;
    struct Case {
        const char* name;
        uint32_t off;
        std::vector<double> ms, cpu;
    };
    std::vector<Case> cases = {{"whole frame", 0, {}, {}},
                               {"no sky", Renderer::passSky, {}, {}},
                               {"no ground", Renderer::passGround, {}, {}},
                               {"no props", Renderer::passProps, {}, {}},
                               {"no water", Renderer::passBlended, {}, {}},
                               {"no particles", Renderer::passParticles, {}, {}},
                               {"no HUD", Renderer::passGui, {}, {}},
                               {"no fade", Renderer::passTargets, {}, {}},
                               {"sky alone", ~uint32_t(Renderer::passSky), {}, {}},
                               {"HUD alone", ~uint32_t(Renderer::passGui), {}, {}},
                               {"nothing", Renderer::passAll, {}, {}}};
    std::vector<double> floors;
    size_t turn = 0;
    for (auto _ : state) {
        Case& c = cases[turn++ % cases.size()];
        play.renderer->passes = Renderer::passAll & ~c.off;
        c.ms.push_back(play.frame());
        c.cpu.push_back(play.lastCpuMs);
        floors.push_back(floorFrame(floor));
        state.SetIterationTime((c.ms.back() + floors.back()) / 1000.0);
    }
    const double whole = median(cases[0].ms);
    std::printf("%-14s %9s %8s %14s\n", "case", "median", "share", "calling thread");
    for (const Case& c : cases) {
        const double m = median(c.ms);
        std::printf("%-14s %6.2f ms %7.1f %% %11.2f ms\n", c.name, m, 100.0 * (whole - m) / whole,
                    median(c.cpu));
        state.counters[std::string(c.name)] = m;
    }
    std::printf("%-14s %6.2f ms\n", "floor", median(floors));
}

// What each group of props costs: frames taking turns with one group's
// meshes switched off (the rest all drawn); with their triangle counts, in
// all and inside the view at the last frame.
void PlayPropSplit(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    struct Case {
        std::string name;
        std::vector<MeshRenderer*> meshes;
        std::vector<double> ms;
    };
    std::vector<Case> cases = {{"whole frame", {}, {}}};
    std::vector<MeshRenderer*> others;
    for (const auto& o : play.world->objects()) {
        if (o->parent() || !o->activeInHierarchy()) continue;
        std::vector<MeshRenderer*> found;
        o->getAllInChildren(found);
        std::erase_if(found, [](MeshRenderer* r) {
            return !r->enabled() ||
                   (r->mesh && r->mesh->gridColumns > 0 && r->mesh->indices.size() / 3 > 8192);
        });
        if (found.empty()) continue;
        std::string group = o->name();
        if (group.starts_with("Level_")) group = "level";
        if (group.starts_with("Helicopter_")) group = "helicopter";
        auto it = std::find_if(cases.begin(), cases.end(),
                               [&](const Case& c) { return c.name == group; });
        if (it == cases.end()) {
            cases.push_back({group, {}, {}});
            it = cases.end() - 1;
        }
        it->meshes.insert(it->meshes.end(), found.begin(), found.end());
    }
    // The blob shadow under the helicopter on its own (its casters left
    // drawn, only the shade pass goes), and with each group left out too:
    // what a group costs beyond its share of the shade pass.
    std::vector<MeshRenderer*> casters;
    for (const Case& c : cases)
        for (MeshRenderer* r : c.meshes)
            if (r->castsBlobShadow) casters.push_back(r);
    const size_t groups = cases.size();
    for (size_t g = 0; g < groups; ++g)
        cases.push_back({cases[g].name + " unshaded", cases[g].meshes, {}});
    size_t turn = 0;
    for (auto _ : state) {
        const size_t at = turn++ % cases.size();
        Case& c = cases[at];
        const bool unshaded = at >= groups;
        for (MeshRenderer* r : casters) r->castsBlobShadow = !unshaded;
        for (MeshRenderer* r : c.meshes) r->setEnabled(false);
        c.ms.push_back(play.frame());
        for (MeshRenderer* r : c.meshes) r->setEnabled(true);
        for (MeshRenderer* r : casters) r->castsBlobShadow = true;
        state.SetIterationTime(c.ms.back() / 1000.0);
    }
    const Camera* camera = nullptr;
    for (const auto& o : play.world->objects())
        if (o->activeInHierarchy())
            if (const Camera* c = o->get<Camera>(); c && c->enabled()) camera = c;
    const double whole = median(cases[0].ms);
    std::printf("%-22s %9s %8s %8s %8s %7s\n", "case", "median", "share", "meshes", "tris",
                "in view");
    for (const Case& c : cases) {
        size_t tris = 0, seen = 0;
        for (const MeshRenderer* r : c.meshes) {
            if (!r->mesh) continue;
            const size_t n = r->mesh->indices.size() / 3;
            tris += n;
            if (!camera) continue;
            const Mat4 vp = camera->projectionMatrix() * camera->viewMatrix();
            Vec3 lo, hi;
            transformBounds(r->object().worldMatrix(), r->mesh->boundsMin, r->mesh->boundsMax, lo,
                            hi);
            if (Frustum(vp).intersects(lo, hi)) seen += n;
        }
        const double m = median(c.ms);
        std::printf("%-22s %6.2f ms %7.1f %% %8zu %8zu %7zu\n", c.name.c_str(), m,
                    100.0 * (whole - m) / whole, c.meshes.size(), tris, seen);
        state.counters[c.name] = m;
    }
}

// The last frame of an A/B run drawn both ways with the clock stopped: how
// many pixels differ, and by how much at most (0 and 0 when B only skips
// work). With RENDER_FRAME_SHOTS=dir both go to dir/<name>_a.png and _b.png.
void comparePictures(PlayRun& play, const char* name, const std::function<void(bool)>& useB) {
    const bool kept = play.renderer->keepFrames;
    play.renderer->keepFrames = true;
    play.world->time().setTimeScale(0.f);
    Frame pictures[2];
    const char* dir = std::getenv("RENDER_FRAME_SHOTS");
    for (int b = 0; b < 2; ++b) {
        useB(b == 1);
        play.frame();
        play.renderer->readLastFrame(pictures[b].rgba, pictures[b].width, pictures[b].height);
        if (dir)
            play.renderer->saveScreenshot(std::string(dir) + "/" + name +
                                          (b ? "_b.png" : "_a.png"));
    }
    useB(true);
    play.world->time().setTimeScale(1.f);
    play.renderer->keepFrames = kept;
    size_t differ = 0;
    int worst = 0;
    for (size_t i = 0; i < pictures[0].rgba.size(); i += 4) {
        int d = 0;
        for (size_t k = 0; k < 3; ++k)
            d = std::max(d, std::abs(int(pictures[0].rgba[i + k]) - int(pictures[1].rgba[i + k])));
        differ += d > 0 ? 1 : 0;
        worst = std::max(worst, d);
    }
    std::printf("%s: %zu pixels differ, by at most %d of 255\n", name, differ, worst);
}

// What fitting the lake to its shore saves: frames taking turns with the
// lake drawn as its whole square and as shipped.
void PlayLakeFit(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    MeshRenderer* lake = play.world->findByName("Lake")->get<MeshRenderer>();
    const std::shared_ptr<const Mesh> shipped = lake->mesh;
    // The same vertices with every cell's two triangles.
    auto square = std::make_shared<Mesh>(*shipped);
    const int side = int(std::lround(std::sqrt(double(shipped->vertices.size()))));
    square->indices =
        Mesh::terrain(side, side, 1.f, std::vector<float>(size_t(side * side)))->indices;
    auto [whole, fitted] =
        takeTurns(state, play, [&](bool fit) { lake->mesh = fit ? shipped : square; });
    comparePictures(play, "lake_fit", [&](bool b) { lake->mesh = b ? shipped : square; });
    const double w = median(whole), f = median(fitted);
    state.counters["whole_square_ms"] = w;
    state.counters["shipped_ms"] = f;
    std::printf(
        "lake as its whole square %.2f ms (%zu triangles), fitted %.2f ms (%zu): B/A %.3f\n", w,
        square->indices.size() / 3, f, shipped->indices.size() / 3, f / w);
}

// What shading each mesh's blob shadows only where they reach it saves:
// frames taking turns with the shade over every shadow's whole reach and
// fitted to each mesh.
void PlayShadowFit(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    auto [whole, fitted] =
        takeTurns(state, play, [&](bool fit) { play.renderer->fitShadows = fit; });
    comparePictures(play, "shadow_fit", [&](bool b) { play.renderer->fitShadows = b; });
    const double w = median(whole), f = median(fitted);
    state.counters["whole_reach_ms"] = w;
    state.counters["shipped_ms"] = f;
    std::printf("shadows over their whole reach %.2f ms, fitted to each mesh %.2f ms: B/A %.3f\n",
                w, f, f / w);
}

// What flushing the sky and the opaque meshes to the driver as soon as they
// are drawn saves: frames taking turns with the whole frame flushed at its
// end and flushed between passes.
void PlayEarlyFlush(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    auto [atEnd, between] =
        takeTurns(state, play, [&](bool b) { play.renderer->flushBetweenPasses = b; });
    comparePictures(play, "early_flush", [&](bool b) { play.renderer->flushBetweenPasses = b; });
    const double a = median(atEnd), b = median(between);
    state.counters["flushed_at_end_ms"] = a;
    state.counters["flushed_between_passes_ms"] = b;
    std::printf("flushed at the end %.2f ms, between passes %.2f ms: B/A %.3f\n", a, b, b / a);
}

// The same with the frames presented as the game presents them, one frame
// in flight: the two ways take turns in blocks, the first frames of each
// block filling the pipeline and not counted.
void PlayInFlightEarlyFlush(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    play.makeCurrent();
    constexpr int kBlock = 12, kFill = 2;
    std::vector<double> times[2];
    int inBlock = 0;
    bool between = false;
    Clock::time_point last;
    for (auto _ : state) {
        if (inBlock == 0) {
            play.renderer->flushBetweenPasses = between;
            last = Clock::now();
        }
        play.world->frame();
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        if (inBlock >= kFill) times[between].push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        if (++inBlock == kBlock) {
            glFinish();
            inBlock = 0;
            between = !between;
        }
    }
    play.renderer->flushBetweenPasses = true;
    const double a = median(times[0]), b = median(times[1]);
    state.counters["flushed_at_end_ms"] = a;
    state.counters["flushed_between_passes_ms"] = b;
    std::printf("in flight: flushed at the end %.2f ms, between passes %.2f ms: B/A %.3f\n", a, b,
                b / a);
}

// What setting a batch's instance pointers only when they change saves:
// frames taking turns with them set for every batch.
void PlaySameInstanceBinds(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    auto [every, changed] =
        takeTurns(state, play, [&](bool b) { play.renderer->skipSameInstanceBinds = b; });
    comparePictures(play, "instance_binds",
                    [&](bool b) { play.renderer->skipSameInstanceBinds = b; });
    const double a = median(every), b = median(changed);
    std::printf(
        "instance pointers set for every batch %.2f ms, when they change %.2f ms: B/A %.3f\n", a, b,
        b / a);
}

// The trees' crown as the cone builder made it before its tips met in one
// point and its base lost the fan round the middle: a side triangle and a
// sliver per segment, and a fan of `segments` triangles under it.
std::shared_ptr<Mesh> sliveredCone(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    const float h = height * 0.5f, len = std::sqrt(height * height + radius * radius);
    const float radial = height / len, up = radius / len;
    auto ring = [&](float r, float y) {
        const uint32_t first = uint32_t(m->vertices.size());
        for (int i = 0; i <= segments; ++i) {
            const float a = 6.2831853f * float(i) / float(segments);
            const Vec3 n = glm::normalize(Vec3(std::cos(a) * radial, up, std::sin(a) * radial));
            m->vertices.push_back({Vec3(std::cos(a) * r, y, std::sin(a) * r), n, Vec2(0.f)});
        }
        return first;
    };
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c, Vec3 out) {
        const Vec3 pa = m->vertices[a].position;
        if (glm::dot(glm::cross(m->vertices[c].position - pa, m->vertices[b].position - pa), out) <
            0.f)
            std::swap(b, c);
        m->indices.insert(m->indices.end(), {a, b, c});
    };
    const uint32_t base = ring(radius, -h), tip = ring(radius * 1e-4f, h);
    for (int i = 0; i < segments; ++i) {
        const uint32_t a = base + uint32_t(i), b = tip + uint32_t(i);
        const Vec3 out = m->vertices[a].normal;
        triangle(a, a + 1, b + 1, out);
        triangle(a, b + 1, b, out);
    }
    const uint32_t centre = uint32_t(m->vertices.size());
    m->vertices.push_back({Vec3(0.f, -h, 0.f), Vec3(0.f, -1.f, 0.f), Vec2(0.5f)});
    const uint32_t rim = ring(radius, -h);
    for (int i = 0; i <= segments; ++i)
        m->vertices[rim + uint32_t(i)].normal = Vec3(0.f, -1.f, 0.f);
    for (int i = 0; i < segments; ++i)
        triangle(centre, rim + uint32_t(i), rim + uint32_t(i) + 1, Vec3(0.f, -1.f, 0.f));
    m->computeBounds();
    return m;
}

// What the trees' crowns save as cones without slivers and with their base
// cut from one corner: frames taking turns with the crowns as they were
// built before and as shipped, and the last frame drawn both ways.
void PlayCrowns(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    std::vector<MeshRenderer*> crowns;
    for (SceneObject* tree : play.world->findByName("Forest")->children())
        crowns.push_back(tree->find("Crown")->get<MeshRenderer>());
    const std::shared_ptr<const Mesh> shipped = crowns.front()->mesh;
    const std::shared_ptr<const Mesh> before = sliveredCone(1.8f, 5.f, 8);
    auto use = [&](bool b) {
        for (MeshRenderer* r : crowns) r->mesh = b ? shipped : before;
    };
    auto [old, now] = takeTurns(state, play, use);
    comparePictures(play, "crowns", use);
    const double a = median(old), b = median(now);
    std::printf("crowns as before %.2f ms (%zu triangles each), shipped %.2f ms (%zu): B/A %.3f\n",
                a, before->indices.size() / 3, b, shipped->indices.size() / 3, b / a);
}

// What the ground's coarser levels far away save: frames taking turns with
// the terrain drawn at full detail everywhere and at its shipped distances.
void PlayGroundDetail(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    MeshRenderer* terrain = play.world->findByName("Terrain")->get<MeshRenderer>();
    const std::vector<float> shipped = terrain->detailDistances;
    auto [full, coarse] = takeTurns(state, play, [&](bool far) {
        terrain->detailDistances = far ? shipped : std::vector<float>{};
    });
    terrain->detailDistances = shipped;
    const double f = median(full), c = median(coarse);
    state.counters["full_detail_ms"] = f;
    state.counters["shipped_ms"] = c;
    std::printf("ground at full detail %.2f ms, with its far levels %.2f ms: %.1f %% less\n", f, c,
                100.0 * (f - c) / f);
}

// A comma-separated list of numbers from the environment replaces the list;
// unset leaves it as it is.
void readFloatList(const char* variable, std::vector<float>& list) {
    const char* text = std::getenv(variable);
    if (!text) return;
    list.clear();
    const std::string all = text;
    for (size_t at = 0; at < all.size();) {
        const size_t comma = all.find(',', at);
        list.push_back(std::strtof(all.substr(at, comma - at).c_str(), nullptr));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
}

// What the ground's chunk size saves: frames taking turns with the shipped
// terrain and the same terrain in GROUND_CHUNKS (default 8, the size before)
// chunks a side, with GROUND_DISTANCES and GROUND_EASE (comma-separated
// metres) as its detail distances and easing starts.
void PlayGroundChunks(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    MeshRenderer* terrain = play.world->findByName("Terrain")->get<MeshRenderer>();
    const std::shared_ptr<const Mesh> shipped = terrain->mesh;
    const std::vector<float> shippedDistances = terrain->detailDistances;
    auto other = std::make_shared<Mesh>(*shipped);
    const char* chunks = std::getenv("GROUND_CHUNKS");
    other->gridChunks = chunks ? std::atoi(chunks) : 8;
    std::vector<float> otherDistances = shippedDistances;
    const std::vector<float> shippedEase = terrain->detailEaseFrom;
    std::vector<float> otherEase = shippedEase;
    readFloatList("GROUND_EASE", otherEase);
    readFloatList("GROUND_DISTANCES", otherDistances);
    auto [a, b] = takeTurns(state, play, [&](bool second) {
        terrain->mesh = second ? std::shared_ptr<const Mesh>(other) : shipped;
        terrain->detailDistances = second ? otherDistances : shippedDistances;
        terrain->detailEaseFrom = second ? otherEase : shippedEase;
    });
    if (const char* dir = std::getenv("RENDER_FRAME_SHOTS")) {
        // Both at the same moment, the game held still.
        play.world->time().setTimeScale(0.f);
        for (const bool second : {false, true}) {
            terrain->mesh = second ? std::shared_ptr<const Mesh>(other) : shipped;
            terrain->detailDistances = second ? otherDistances : shippedDistances;
            terrain->detailEaseFrom = second ? otherEase : shippedEase;
            play.frame();
            play.renderer->saveScreenshot(std::string(dir) +
                                          (second ? "/ground_b.png" : "/ground_a.png"));
        }
        play.world->time().setTimeScale(1.f);
    }
    terrain->mesh = shipped;
    terrain->detailDistances = shippedDistances;
    terrain->detailEaseFrom = shippedEase;
    const double ma = median(a), mb = median(b);
    state.counters["shipped_ms"] = ma;
    state.counters["other_ms"] = mb;
    std::printf("ground in %d chunks a side %.2f ms, in %d %.2f ms: B/A %.3f\n",
                shipped->gridChunks, ma, other->gridChunks, mb, mb / ma);
}

// What leaving out big particles' faintest rims saves: frames taking turns
// with every disc drawn whole and with the shipped cut.
void PlayParticleRims(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    const float shipped = play.renderer->particleRimCut;
    auto [whole, cut] = takeTurns(
        state, play, [&](bool on) { play.renderer->particleRimCut = on ? shipped : 0.f; });
    play.renderer->particleRimCut = shipped;
    const double w = median(whole), c = median(cut);
    state.counters["whole_discs_ms"] = w;
    state.counters["shipped_ms"] = c;
    std::printf("particles as whole discs %.2f ms, rims cut %.2f ms: B/A %.3f\n", w, c, c / w);
}

// What drawing big particles as squares round their visible disc saves
// against the sixteen-sided polygons they were: frames taking turns, both
// with the shipped rim cut.
void PlayParticleSquares(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    auto [polygons, squares] =
        takeTurns(state, play, [&](bool on) { play.renderer->squareParticles = on; });
    comparePictures(play, "particle_squares", [&](bool b) { play.renderer->squareParticles = b; });
    const double p = median(polygons), q = median(squares);
    state.counters["polygons_ms"] = p;
    state.counters["shipped_ms"] = q;
    std::printf("big particles as sixteen-sided polygons %.2f ms, as squares %.2f ms: B/A %.3f\n",
                p, q, q / p);
}

// What leaving the ground under the lake out of the grid's levels saves:
// frames taking turns with the ground drawn whole and as shipped.
void PlayGroundUnderLake(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    MeshRenderer* ground = play.world->findByName("Terrain")->get<MeshRenderer>();
    const std::shared_ptr<const Mesh> shipped = ground->mesh;
    auto whole = std::make_shared<Mesh>(*shipped);
    whole->gridHidden.clear();
    auto [all, fitted] =
        takeTurns(state, play, [&](bool on) { ground->mesh = on ? shipped : whole; });
    comparePictures(play, "ground_under_lake", [&](bool b) { ground->mesh = b ? shipped : whole; });
    const double w = median(all), f = median(fitted);
    state.counters["whole_ms"] = w;
    state.counters["shipped_ms"] = f;
    const auto left = std::count(shipped->gridHidden.begin(), shipped->gridHidden.end(), 1);
    std::printf(
        "ground drawn whole %.2f ms, without the %ld cells under the lake %.2f ms: B/A %.3f\n", w,
        long(left), f, f / w);
}

// What fewer, brighter flames save: every glowing emitter gets a twin on
// its object at GLOW_KEEP (default 0.5) of its rate with its cover divided
// by that share (the same light summed over time); frames take turns
// drawing the shipped flames and the twins, the hidden set kept simulating
// with its colour at zero cover.
void PlayFewerFlames(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    const char* keepText = std::getenv("GLOW_KEEP");
    const float keep = keepText ? std::strtof(keepText, nullptr) : 0.5f;
    struct Pair {
        ParticleEmitter* shipped;
        ParticleEmitter* twin;
        EmitterSettings shippedLook, twinLook;
    };
    std::vector<Pair> pairs;
    std::vector<ParticleEmitter*> glowing;
    for (ParticleEmitter* e : play.world->findSubsystem<ParticleSystem>()->emitters())
        if (e->settings.additive) glowing.push_back(e);
    for (ParticleEmitter* e : glowing) {
        EmitterSettings twin = e->settings;
        twin.rate *= keep;
        twin.startColour.a /= keep;
        twin.endColour.a /= keep;
        ParticleEmitter& t = e->object().add<ParticleEmitter>(twin);
        if (e->isEmitting()) t.play();
        pairs.push_back({e, &t, e->settings, twin});
    }
    auto show = [&](bool twins) {
        for (Pair& p : pairs) {
            EmitterSettings on = twins ? p.twinLook : p.shippedLook;
            EmitterSettings off = twins ? p.shippedLook : p.twinLook;
            off.startColour.a = off.endColour.a = 0.f;
            p.shipped->settings = twins ? off : on;
            p.twin->settings = twins ? on : off;
            if (p.shipped->isEmitting() != p.twin->isEmitting())
                p.shipped->isEmitting() ? p.twin->play() : p.twin->stop();
        }
    };
    // The twins fill up to their steady state first.
    play.renderer->passes = 0;
    for (int i = 0; i < 90; ++i) {
        show(false);
        play.world->frame();
    }
    play.renderer->passes = Renderer::passAll;
    auto [shipped, fewer] = takeTurns(state, play, [&](bool twins) { show(twins); });
    if (const char* dir = std::getenv("RENDER_FRAME_SHOTS")) {
        play.world->time().setTimeScale(0.f);
        for (const bool twins : {false, true}) {
            show(twins);
            play.frame();
            play.renderer->saveScreenshot(std::string(dir) +
                                          (twins ? "/flames_b.png" : "/flames_a.png"));
        }
        play.world->time().setTimeScale(1.f);
    }
    show(false);
    const double a = median(shipped), b = median(fewer);
    state.counters["shipped_ms"] = a;
    state.counters["fewer_ms"] = b;
    std::printf("flames as shipped %.2f ms, %.2f of them %.2f ms: B/A %.3f\n", a, keep, b, b / a);
}

// What the HUD's spared texture fetches save (images of one value drawn
// flat, see-through ones left out, one-on-one ones read with nearest
// filtering): frames taking turns with every image one bilinear textured
// quad and with the shipped drawing (the picture is the same).
void PlayHudFetches(benchmark::State& state) {
    Log::setQuiet(true);
    PlayRun play;
    if (!play.open(state)) return;
    GuiRenderer& gui = *play.renderer->guiRenderer();
    auto [bilinear, nearest] = takeTurns(state, play, [&](bool on) { gui.spareFetches = on; });
    gui.spareFetches = true;
    const double b = median(bilinear), n = median(nearest);
    state.counters["bilinear_ms"] = b;
    state.counters["shipped_ms"] = n;
    std::printf("HUD images all fetched bilinearly %.2f ms, fetches spared %.2f ms: B/A %.3f\n", b,
                n, n / b);
}

// The stage both look shots share: a window-backed world with a sun, the
// sky and a flat green ground. Null, with the benchmark skipped, when
// RENDER_FRAME_SHOTS names no folder or no window opens.
std::unique_ptr<World> openShotStage(benchmark::State& state, Vec3 sunEuler, float groundSize) {
    Log::setQuiet(true);
    if (!std::getenv("RENDER_FRAME_SHOTS")) {
        state.SkipWithError("set RENDER_FRAME_SHOTS to a folder");
        return nullptr;
    }
    auto backend = bench::openBenchWindow(state, kSetup.width, kSetup.height);
    if (!backend) return nullptr;
    WorldConfig config;
    config.backend = std::move(backend);
    auto world = std::make_unique<World>(std::move(config));
    SceneObject& sun = world->create("Sun");
    sun.setEulerAngles(sunEuler);
    sun.add<Light>();
    world->create("Air").add<Sky>();
    auto& ground = world->create("Ground").add<MeshRenderer>();
    ground.mesh = Mesh::plane(groundSize, groundSize);
    ground.material.colour = Vec4(0.36f, 0.56f, 0.26f, 1.f);
    return world;
}

// Runs the stage's frames, then writes its picture into the shots folder.
void saveShot(benchmark::State& state, World& world, const char* file) {
    for (auto _ : state) world.frame();
    const std::string dir = std::getenv("RENDER_FRAME_SHOTS");
    world.findSubsystem<Renderer>()->saveScreenshot(dir + "/" + file);
}

// With RENDER_FRAME_SHOTS=dir: the three helicopters side by side in a
// three-quarter view, to compare their liveries (helicopters.png).
void HelicopterShots(benchmark::State& state) {
    const std::unique_ptr<World> stage = openShotStage(state, Vec3(48.f, -35.f, 0.f), 200.f);
    if (!stage) return;
    World& world = *stage;
    const SkinCatalogue skins =
        loadSkins(std::string(EMBER_SOURCE_DIR) + "/assets/skins/skins.json");
    for (size_t i = 0; i < skins.skins.size(); ++i) {
        SceneObject& heli = world.create("Helicopter");
        heli.setPosition(Vec3(-9.f + 9.f * float(i), 1.5f, 3.f * float(i)));
        heli.setEulerAngles(Vec3(0.f, -70.f, 0.f));
        buildHelicopterModel(world, heli, skins.skins[i], skins.flight);
    }
    SceneObject& cam = world.create("Camera");
    cam.setPosition(Vec3(4.f, 6.f, 20.f));
    cam.lookAt(Vec3(0.f, 1.5f, 2.f));
    cam.add<Camera>().fieldOfView = 50.f;
    saveShot(state, world, "helicopters.png");
}

// With RENDER_FRAME_SHOTS=dir: the ten levels' burning sites in two rows,
// in level order from the back left (sites.png).
void SiteShots(benchmark::State& state) {
    const std::unique_ptr<World> stage = openShotStage(state, Vec3(40.f, -50.f, 0.f), 400.f);
    if (!stage) return;
    World& world = *stage;
    const props::Looks looks =
        props::loadLooks(std::string(EMBER_SOURCE_DIR) + "/assets/world/props.json");
    const char* kinds[] = {"farmhouse",  "haybarn", "sawmill", "chapel",   "warehouse",
                           "watertower", "school",  "depot",   "townhall", "refinery"};
    SceneObject& root = world.create("Sites");
    for (int i = 0; i < 10; ++i) {
        const Vec3 at(-56.f + 28.f * float(i % 5), 0.f, i < 5 ? -26.f : 4.f);
        props::burningSite(world, root, at, kinds[i], looks);
    }
    SceneObject& cam = world.create("Camera");
    cam.setPosition(Vec3(0.f, 48.f, 62.f));
    cam.lookAt(Vec3(0.f, 0.f, -8.f));
    cam.add<Camera>().fieldOfView = 60.f;
    saveShot(state, world, "sites.png");
}

BENCHMARK(RendererFrame)->UseManualTime()->Iterations(kSetup.frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BareFrame)->UseManualTime()->Iterations(kSetup.frames)->Unit(benchmark::kMillisecond);
BENCHMARK(RendererOverBare)
    ->UseManualTime()
    ->Iterations(kSetup.frames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HelicopterShots)->Iterations(3);
BENCHMARK(SiteShots)->Iterations(3);
// Every play benchmark times the same stretch of the level, frame by frame.
void playStretch(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(kPlay.frames)->Unit(benchmark::kMillisecond);
}

BENCHMARK(PlayOverFloor)->Apply(playStretch);
BENCHMARK(PlayInFlightOverFloor)->Apply(playStretch);
BENCHMARK(PlayGroundDetail)->Apply(playStretch);
BENCHMARK(PlayGroundChunks)->Apply(playStretch);
BENCHMARK(PlayParticleRims)->Apply(playStretch);
BENCHMARK(PlayParticleSquares)->Apply(playStretch);
BENCHMARK(PlayGroundUnderLake)->Apply(playStretch);
BENCHMARK(PlayFewerFlames)->Apply(playStretch);
BENCHMARK(PlayPropSplit)->Apply(playStretch);
BENCHMARK(PlayLakeFit)->Apply(playStretch);
BENCHMARK(PlayShadowFit)->Apply(playStretch);
BENCHMARK(PlayCrowns)->Apply(playStretch);
BENCHMARK(PlayHudFetches)->Apply(playStretch);
BENCHMARK(PlayPassSplit)->Apply(playStretch);
BENCHMARK(PlayEarlyFlush)->Apply(playStretch);
BENCHMARK(PlayInFlightEarlyFlush)->Apply(playStretch);
BENCHMARK(PlaySameInstanceBinds)->Apply(playStretch);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Results& r = gResults;
    if (r.renderer > 0.0 && r.bare > 0.0)
        std::printf("separate runs: renderer %.2f ms (%.1f fps), bare %.2f ms, ratio %.3f\n",
                    r.renderer, 1000.0 / r.renderer, r.bare, r.renderer / r.bare);
    if (r.turnsRenderer > 0.0 && r.turnsBare > 0.0)
        std::printf("taking turns:  renderer %.2f ms (%.1f fps), bare %.2f ms, ratio %.3f\n",
                    r.turnsRenderer, 1000.0 / r.turnsRenderer, r.turnsBare,
                    r.turnsRenderer / r.turnsBare);
    return 0;
}
