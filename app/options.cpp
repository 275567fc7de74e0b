/*
 * Turns the command line into an Options value, or into one error message and no value. Arguments
 * are read from left to right, each number passes through a strict helper that also checks its
 * range, and the starting scene is settled last because it depends on other options. A later
 * option overrides an earlier one, so "--autopilot --autopilot=crash" crashes.
 */
#include "app/options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace ember {
namespace {

// The missions a player can select.
constexpr int kMissions = 3;

// Every number on the command line is read the same way: the whole text in
// plain decimal, no blanks, no sign other than a leading '-', no hex.
bool toInt(std::string_view text, int& out, int lo, int hi) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Stopping short of the end is an error: "60fps" reads 60 and halts at the f. A number too big
    // for int sets ec, and "-5" parses but falls to the lower limit. out is written only on
    // success, so a default survives a refusal.
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool toSeconds(std::string_view text, double& out) {
    double v = 0.0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // Written as !(v > 0.0) rather than v <= 0.0 so that "nan", which from_chars accepts, is
    // refused as well; "inf" falls to the upper limit. "1.5" and "1e3" both pass.
    if (ec != std::errc() || end != text.data() + text.size() || !(v > 0.0) || v > 1e7)
        return false;
    out = v;
    return true;
}

bool toSize(std::string_view text, int& w, int& h) {
    // For "1280x720" the x is at 4, giving "1280" and "720". In "1280x720x2" the second part is
    // "720x2", which toInt refuses, and a missing side is an empty text, refused too.
    const size_t x = text.find('x');
    return x != std::string_view::npos && toInt(text.substr(0, x), w, 1, 16384) &&
           toInt(text.substr(x + 1), h, 1, 16384);
}

}  // namespace

// Fixed text, printed for --help and after some errors. The limits and defaults in it are typed
// out by hand, so a change to kMissions, to a range below or to a default in Options has to be
// repeated here.
const char* usage() {
    return "usage: emberpatrol [--headless] [--fps N] [--data-dir DIR] [--scene NAME] [--mission "
           "N]\n"
           "                   [--level N] [--autopilot[=crash]] [--quit-after SECONDS]\n"
           "                   [--screenshot PATH] [--drive FILE] [--window WxH] [--fullscreen]\n"
           "                   [--verbose] [--version] [--help]\n"
           "\n"
           "  --headless          no window and no sound; fixed-length frames as fast as possible\n"
           "  --fps N             frames per second of a headless run (default 60, 10-240)\n"
           "  --data-dir DIR      where prefs.json, analytics.jsonl and log.txt are kept\n"
           "  --scene NAME        scene to start in (default Splash; PlayScene with --mission\n"
           "                      or --level)\n"
           "  --mission N         select mission N (1-3) before the scene loads\n"
           "  --level N           select level N (1-10) before the scene loads\n"
           "  --autopilot         fly the level like a player would (demo mode); from the\n"
           "                      splash it first clicks through the menus to the newest level\n"
           "  --autopilot=crash   lift off and set the helicopter down on the ground\n"
           "  --quit-after S      quit after S seconds (real time in a window, simulated "
           "headless;\n"
           "                      a headless run stops after 900 s unless told otherwise)\n"
           "  --screenshot PATH   write the last frame as PNG when the game ends\n"
           "  --drive FILE        run a UI script (click, key, wait, expect-..., screenshot)\n"
           "  --window WxH        window size (default 1280x720)\n"
           "  --fullscreen        start fullscreen\n"
           "  --verbose           also print the log's info lines (always kept in log.txt)\n"
           "  --version           print the name and version, then quit\n"
           "  --help              print this help, then quit\n";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    // Asking for help is always answered, whatever else the line holds.
    for (int i = 1; i < argc; ++i) {
        // This pass comes first so that "--fps abc --help" prints the help and not a complaint
        // about --fps. The other options are left at their defaults.
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            return o;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument, whatever it looks like, and moves i past it so that the loop
        // does not read it as an option. The view points into argv, and what has to last is copied
        // into a string.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--autopilot") {
            o.autopilot = Options::Autopilot::fly;
        } else if (arg == "--autopilot=crash") {
            o.autopilot = Options::Autopilot::crash;
        } else if (arg == "--fps") {
            // When the value is missing, the || skips the conversion. The message set by value is
            // then replaced by this one, which also tells the range.
            if (!value(v) || !toInt(v, o.headlessFps, 10, 240)) {
                error = "--fps wants a whole number from 10 to 240";
                return std::nullopt;
            }
        } else if (arg == "--data-dir") {
            // An empty text is refused because an empty dataDir already stands for "not given";
            // the scene, screenshot and script options follow the same rule.
            if (!value(v) || v.empty()) {
                error = "--data-dir wants a folder";
                return std::nullopt;
            }
            o.dataDir = std::string(v);
        } else if (arg == "--scene") {
            if (!value(v) || v.empty()) {
                error = "--scene wants a scene name";
                return std::nullopt;
            }
            o.scene = std::string(v);
        } else if (arg == "--mission") {
            // Starts at 1, which leaves 0 free to mean that no mission was asked for; the level
            // works the same way.
            if (!value(v) || !toInt(v, o.mission, 1, kMissions)) {
                error = "--mission wants a whole number from 1 to " + std::to_string(kMissions);
                return std::nullopt;
            }
        } else if (arg == "--level") {
            if (!value(v) || !toInt(v, o.level, 1, 10)) {
                error = "--level wants a whole number from 1 to 10";
                return std::nullopt;
            }
        } else if (arg == "--quit-after") {
            if (!value(v) || !toSeconds(v, o.quitAfter)) {
                error = "--quit-after wants a positive number of seconds";
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!value(v) || v.empty()) {
                error = "--screenshot wants a file path";
                return std::nullopt;
            }
            o.screenshot = std::string(v);
        } else if (arg == "--drive") {
            if (!value(v) || v.empty()) {
                error = "--drive wants a script file";
                return std::nullopt;
            }
            o.driveScript = std::string(v);
        } else if (arg == "--window") {
            if (!value(v) || !toSize(v, o.width, o.height)) {
                error = "--window wants WIDTHxHEIGHT, e.g. 1280x720";
                return std::nullopt;
            }
        } else {
            error = "unknown argument '" + std::string(arg) + "'";
            return std::nullopt;
        }
    }
    // Waits until everything is read, so the order of the arguments does not matter. "--mission 2"
    // alone starts in PlayScene, while "--mission 2 --scene Splash" keeps Splash and still selects
    // the mission.
    if (o.scene.empty()) o.scene = o.mission > 0 || o.level > 0 ? "PlayScene" : "Splash";
    return o;
}

}  // namespace ember
