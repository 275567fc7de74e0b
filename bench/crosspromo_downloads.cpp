// The cross-promotion catalogue's downloads against the local test server:
// 50 games, so 100 images (a 128x128 icon and a 480x270 screenshot each).
// Measures the game thread's frame while they are in flight against the
// same frame without them, and the time from start to a ready catalogue
// and to the last image.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/test_driver.h"
#include "engine/render/image_codec.h"
#include "engine/render/image_decoder.h"
#include "game/crosspromo/more_game_data.h"
#include "game/crosspromo/more_games_ui.h"
#include "tests/support/local_http_server.h"

namespace {

using namespace ember;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kGames = 50;
constexpr int kFrameBound = 20'000'000;

// Noisy pictures, so the PNGs are as big as real art and decode as slowly.
std::vector<uint8_t> noisyPng(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (i % 4 == 3) ? 255 : uint8_t(rng() & 0xff);
    return encodePng(w, h, px);
}

struct Served {
    fs::path root =
        fs::temp_directory_path() / ("ember_bench_crosspromo_" + std::to_string(getpid()));
    std::unique_ptr<testing::LocalHttpServer> server;
    Served() {
        fs::create_directories(root);
        std::string xml = "<MoreGames>\n";
        for (int i = 0; i < kGames; ++i) {
            const std::string n = std::to_string(i);
            auto write = [&](const std::string& name, const std::vector<uint8_t>& b) {
                std::ofstream(root / name, std::ios::binary)
                    .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
            };
            write("icon" + n + ".png", noisyPng(128, 128, uint32_t(i)));
            write("shot" + n + ".png", noisyPng(480, 270, uint32_t(1000 + i)));
            xml += "<Game><bundleid>com.bench.g" + n + "</bundleid><GameName>Bench Game " + n +
                   "</GameName><GameIcon>icon" + n + ".png</GameIcon><GameScreenshot>shot" + n +
                   ".png</GameScreenshot><PlayStoreLink>https://play.google.com/store/apps/"
                   "details?id=com.bench.g" +
                   n + "</PlayStoreLink><Rating>4</Rating></Game>\n";
        }
        std::ofstream(root / "catalogue.xml") << xml << "</MoreGames>\n";
        server = std::make_unique<testing::LocalHttpServer>(root.string());
    }
    ~Served() {
        server.reset();
        fs::remove_all(root);
    }
};

Served& served() {
    static Served s;
    return s;
}

// CPU time of the calling thread: what a frame costs the game thread,
// without the time the scheduler gives the core to something else.
double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Frame times of one case. The maximum is kept, but on a shared machine it
// is mostly the scheduler taking the core away, so the high percentiles
// are the figures to compare.
struct FrameStats {
    std::vector<double> us;
    void add(double v) { us.push_back(v); }
    double percentile(double p) {
        if (us.empty()) return 0;
        std::sort(us.begin(), us.end());
        return us[std::min(us.size() - 1, size_t(p * double(us.size())))];
    }
    double mean() const {
        double s = 0;
        for (double v : us) s += v;
        return us.empty() ? 0 : s / double(us.size());
    }
    void report(benchmark::State& state, const std::string& prefix) {
        state.counters[prefix + "mean_us"] = mean();
        state.counters[prefix + "p999_us"] = percentile(0.999);
        state.counters[prefix + "max_us"] = percentile(1.0);
    }
};

bool settled(World& world, MoreGameData& c) {
    auto* http = world.findSubsystem<HttpClient>();
    auto* decoder = world.findSubsystem<ImageDecoder>();
    return c.downloadFinished() && http && http->inFlight() == 0 &&
           (!decoder || decoder->pending() == 0);
}

// A menu-sized world: the catalogue and its overlay templates.
std::unique_ptr<World> makeWorld() {
    return std::make_unique<World>(
        WorldConfig{{}, std::string(EMBER_SOURCE_DIR) + "/assets", nullptr});
}

void BM_CatalogueDownloadsInFlight(benchmark::State& state) {
    Log::setQuiet(true);
    Served& s = served();
    FrameStats inFlight, inFlightCpu;
    double readyMs = 0, allMs = 0;
    int runs = 0;
    for (auto _ : state) {
        auto world = makeWorld();
        MoreGameData& c = addMoreGameData(*world);
        c.URL = s.server->url("/catalogue.xml");
        const auto start = Clock::now();
        bool ready = false;
        for (int f = 0; f < kFrameBound; ++f) {
            const double c0 = threadCpuMicros();
            const auto t0 = Clock::now();
            world->frame();
            const auto t1 = Clock::now();
            inFlightCpu.add(threadCpuMicros() - c0);
            inFlight.add(micros(t1 - t0));
            if (!ready && c.IsReady()) {
                ready = true;
                readyMs += micros(t1 - start) / 1000.0;
            }
            if (settled(*world, c)) {
                allMs += micros(t1 - start) / 1000.0;
                break;
            }
        }
        ++runs;
        int filled = 0;
        for (auto& t : c.ScreenShots_Saved) filled += t ? 1 : 0;
        for (auto& t : c.Icons) filled += t ? 1 : 0;
        state.counters["images"] = filled;
    }
    state.counters["frames_per_run"] = double(inFlight.us.size()) / std::max(1, runs);
    inFlight.report(state, "wall_");
    inFlightCpu.report(state, "cpu_");
    state.counters["ready_ms"] = readyMs / std::max(1, runs);
    state.counters["all_images_ms"] = allMs / std::max(1, runs);
}
BENCHMARK(BM_CatalogueDownloadsInFlight)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same world once every download has ended: the frame without them.
void BM_CatalogueSettled(benchmark::State& state) {
    Log::setQuiet(true);
    Served& s = served();
    auto world = makeWorld();
    MoreGameData& c = addMoreGameData(*world);
    c.URL = s.server->url("/catalogue.xml");
    TestDriver driver(*world);
    driver.runUntil([&] { return settled(*world, c); }, kFrameBound);
    FrameStats frames, cpu;
    for (auto _ : state) {
        const double c0 = threadCpuMicros();
        const auto t0 = Clock::now();
        world->frame();
        frames.add(micros(Clock::now() - t0));
        cpu.add(threadCpuMicros() - c0);
    }
    frames.report(state, "wall_");
    cpu.report(state, "cpu_");
}
BENCHMARK(BM_CatalogueSettled)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
