#pragma once
// The command line of emberpatrol.
#include <optional>
#include <string>

namespace ember {

struct Options {
    bool headless = false;
    int headlessFps = 60;  // frames per simulated second in a headless run
    std::string dataDir;
    // Empty: "Splash", or "PlayScene" when a mission or level is given.
    std::string scene;
    int mission = 0;  // 0: keep the stored selection
    int level = 0;
    enum class Autopilot { off, fly, crash } autopilot = Autopilot::off;
    double quitAfter = 0.0;  // 0: run until closed (a window) or the default below
    // Nobody closes a headless run: one the autopilot cannot end stops here.
    static constexpr double kHeadlessSeconds = 900.0;
    std::string screenshot;
    std::string driveScript;  // --drive FILE
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool help = false;
    bool version = false;
    bool verbose = false;  // info lines on stderr too, not only in log.txt
};

// Null with `error` set when the arguments are wrong.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
const char* usage();

}  // namespace ember
