// emberpatrol: parses the command line, picks the window or the headless
// backend, loads the first scene and runs the world until it quits.
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/drive_script.h"
#include "app/options.h"
#include "app/run_monitor.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/assets_dir.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/folder_lock.h"
#include "engine/core/headless_backend.h"
#include "engine/platform/sdl_backend.h"
#include "engine/render/renderer.h"
#include "game/autopilot/menu_pilot.h"
#include "game/core/game_controller.h"
#include "game/gameplay/scene_controller.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/play_scene.h"

using namespace ember;

namespace {

// The type the language lets a signal handler write. The handler does nothing else; RunMonitor
// polls the flag every update and quits the app from there.
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) {
    stopRequested = 1;
}

// Before anything else: a SIGTERM while the window or the first scene is
// being made must still end the run cleanly. A mask inherited from the
// parent would hold the signals back for ever, so they are let through.
void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Unblocking comes after the handlers are in place. A signal already pending would otherwise
    // be delivered at once with its default action and kill the process.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

// Empty, with the one message a player needs, when the data is not there.
std::string assetsFolder() {
    // A folder counts as the assets folder by this file, and the messages below name it so that a
    // player can check.
    const char* marker = "world/world.json";
    const AssetsLookup found = findAssetsDir(executableDir(), "emberpatrol", marker);
    if (!found.dir.empty()) return found.dir;
    std::string where;
    for (const std::string& dir : found.tried) where += (where.empty() ? "" : ", ") + dir;
    if (found.fromEnvironment)
        std::fprintf(stderr, "emberpatrol: EMBER_ASSETS_DIR=%s holds no game assets (no %s)\n",
                     where.c_str(), marker);
    else
        std::fprintf(
            stderr,
            "emberpatrol: game assets not found (looked for %s in %s); reinstall the "
            "game or set EMBER_ASSETS_DIR to its assets folder\n",
            marker,
            where.empty() ? "no folder: the executable's folder is unknown" : where.c_str());
    return {};
}

// Null means the window could not be made and the reason has already been printed; the caller only
// has to leave. The headless branch always returns a backend.
std::unique_ptr<Backend> makeBackend(const Options& o) {
    if (o.headless) {
        // No device in a headless run: OpenAL's null backend, silently.
        setenv("ALSOFT_DRIVERS", "null", 1);
        // The first argument is the length of a frame in seconds: 60 frames per second give about
        // 0.0167. parseOptions keeps the rate between 10 and 240, so the division never meets a
        // zero.
        return std::make_unique<HeadlessBackend>(1.0 / o.headlessFps,
                                                 Vec2(float(o.width), float(o.height)));
    }
    WindowOptions window;
    window.width = o.width;
    window.height = o.height;
    window.fullscreen = o.fullscreen;
    window.noDisplayHint = "; run with --headless to play without a window";
    // Benchmarks measure the renderer, not the display's refresh rate.
    if (const char* uncapped = std::getenv("EMBER_UNCAPPED"); uncapped && *uncapped == '1') {
        window.vsync = false;
        window.frameCap = 0;
    }
    std::string error;
    auto backend = makeWindowBackend(window, &error);
    if (!backend) std::fprintf(stderr, "emberpatrol: %s\n", error.c_str());
    return backend;
}

// Writes the one line on stdout that sums up the run, for scripts to read. With no SceneController
// in the world the state stays "running" and both numbers are 0. Before the level starts, the
// remaining time is its full time.
void printResult(World& world) {
    GameController& progress = GameController::Instance(world);
    const SceneController* level = world.findFirst<SceneController>();
    const char* state = "running";
    float meter = 0.f, remaining = 0.f;
    if (level) {
        state = level->gameCompleted() ? "complete" : level->gameOver() ? "over" : "running";
        meter = level->rescued;
        remaining = level->gameStarted() ? level->remainingTime : level->totalTime;
    }
    // Flushed first so that earlier messages come before the result when both streams go to the
    // same place.
    std::fflush(stderr);
    // Nine significant digits are enough to read a float back to exactly the same value.
    std::printf("result: %s mission=%d level=%d meter=%.1f remaining=%.9g\n", state,
                progress.SelectedMission, progress.SelectedLevel, double(meter), double(remaining));
    std::fflush(stdout);
}

}  // namespace

// Exit codes: 0 for a normal end, help or version; 1 when the assets, the data folder's lock or
// the backend stop the start; 2 for wrong arguments, an unknown scene or a bad script; 3 when a
// script step failed. Settings are made before loadScene so that the first scene already finds
// them.
int main(int argc, char** argv) {
    catchStopSignals();
    std::string error;
    const auto options = parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "emberpatrol: %s\n%s", error.c_str(), usage());
        return 2;
    }
    if (options->help) {
        std::printf("%s", usage());
        return 0;
    }
    // The per-hit and per-call lines are for log.txt; a player's console
    // shows what went wrong.
    Log::setConsoleLevel(options->verbose ? LogLevel::info : LogLevel::warning);
    // Answered before the assets are looked for, so it works on an incomplete install too.
    if (options->version) {
        std::printf("Ember Patrol %s\n", EMBER_VERSION);
        return 0;
    }

    WorldConfig config;
    config.assetsDir = assetsFolder();
    if (config.assetsDir.empty()) return 1;
    config.dataDir = resolveDataDir(options->dataDir);
    // Declared ahead of world, so it is destroyed after it: the lock object lasts as long as the
    // world does.
    FolderLock lock;
    if (!config.dataDir.empty()) {
        std::string problem;
        switch (lock.take(config.dataDir, problem)) {
            case FolderLock::Outcome::taken:
                break;
            case FolderLock::Outcome::heldElsewhere:
                std::fprintf(stderr,
                             "emberpatrol: the game is already running with the data folder "
                             "'%s'\n",
                             config.dataDir.c_str());
                return 1;
            // Only a lock held elsewhere stops the game. When locking itself does not work, the
            // player is told and can still play.
            case FolderLock::Outcome::unavailable:
                std::fprintf(stderr, "emberpatrol: %s; going on without the lock\n",
                             problem.c_str());
                break;
        }
    }
    config.backend = makeBackend(*options);
    if (!config.backend) return 1;
    World world(std::move(config));
    registerGameScenes(world);
    // Can be asked only after registerGameScenes, and has to be settled before any object is made
    // for the run.
    if (world.scenes().indexOf(options->scene) < 0) {
        std::fprintf(stderr, "emberpatrol: no scene named '%s'\n%s", options->scene.c_str(),
                     usage());
        return 2;
    }

    auto& pilot = world.statics<PlaySceneOptions>().pilot;
    pilot = options->autopilot == Options::Autopilot::fly     ? PlaySceneOptions::Pilot::fly
            : options->autopilot == Options::Autopilot::crash ? PlaySceneOptions::Pilot::crash
                                                              : PlaySceneOptions::Pilot::none;
    GameController& progress = GameController::Instance(world);
    // 0 means the option was not given, and the selection that is already there stays.
    if (options->mission > 0) progress.SelectedMission = options->mission;
    if (options->level > 0) progress.SelectedLevel = options->level;

    SceneObject& monitorHost = world.create("RunMonitor");
    // The monitor has to outlast scene changes, or its time limit and stop flag would go with the
    // first one. It is also used again after the run, for the frame statistics.
    world.keepAcrossLoads(monitorHost);
    auto& monitor = monitorHost.add<RunMonitor>();
    // An explicit limit wins, then the headless default of 900 s; 0 means no limit, as RunMonitor
    // tests for a value above 0.
    monitor.quitAfter = options->quitAfter > 0.0 ? options->quitAfter
                        : options->headless      ? Options::kHeadlessSeconds
                                                 : 0.0;
    // With a window the player decides when to leave, even after the autopilot has finished the
    // level.
    monitor.endWithLevel = options->headless && options->autopilot != Options::Autopilot::off;
    monitor.stopFlag = &stopRequested;

    // The demo clicks its way from the menus into the newest level.
    if (options->autopilot != Options::Autopilot::off && options->scene != "PlayScene") {
        SceneObject& host = world.create("MenuPilot");
        world.keepAcrossLoads(host);
        host.add<MenuPilot>();
    }
    Ref<DriveScript> drive;
    if (!options->driveScript.empty()) {
        std::ifstream in(options->driveScript);
        std::ostringstream text;
        text << in.rdbuf();
        // Reading through rdbuf leaves the state of in alone, so in still tells whether the file
        // could be opened. An empty file is therefore a valid script with no steps.
        auto steps = in ? parseDriveScript(text.str(), error) : std::nullopt;
        if (!in) error = "cannot read '" + options->driveScript + "'";
        if (!steps) {
            std::fprintf(stderr, "emberpatrol: --drive %s: %s\n", options->driveScript.c_str(),
                         error.c_str());
            return 2;
        }
        SceneObject& host = world.create("DriveScript");
        world.keepAcrossLoads(host);
        auto& script = host.add<DriveScript>();
        script.steps = std::move(*steps);
        // In a window the game stays open after the script's last step, so someone can carry on
        // from there.
        script.quitWhenDone = options->headless;
        drive = Ref<DriveScript>(&script);
    }

    if (Renderer* renderer = world.findSubsystem<Renderer>())
        renderer->keepFrames = !options->screenshot.empty();

    world.loadScene(options->scene);
    world.run();
    // Comes after the run because the median and percentile need all the frame times sorted.
    monitor.logFrameStats();

    if (!options->screenshot.empty()) {
        const Renderer* renderer = world.findSubsystem<Renderer>();
        if (!renderer) {
            logWarning("screenshot: a headless run draws nothing; no '", options->screenshot,
                       "' written");
        } else if (!renderer->saveScreenshot(options->screenshot)) {
            logError("screenshot: could not write '", options->screenshot, "'");
        }
    }
    // Reads the level out of the world, so it must come before world is destroyed on return.
    printResult(world);
    // An empty drive means no script was given. A script that ran out of time without failing
    // still returns 0.
    return drive && drive->failed() ? 3 : 0;
}
