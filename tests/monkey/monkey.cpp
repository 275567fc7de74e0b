// The random-input monkey: starts in every registered scene in turn and
// plays it with random input (presses, moves and releases anywhere or on a
// shown button, keys, focus loss, frame-time jumps), following wherever the
// game goes. It fails (exit 1) on a freeze — no scene change and no widget
// responding for 30 s while the player has not paused — or on memory that
// keeps growing; crashes and sanitizer reports fail it by themselves.
//
//   monkey [--seed N] [--seconds S] [--scene NAME]
//
// S is the unscaled game time played from each scene's start (default 90).
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/test_driver.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "game/gameplay/ui_controller.h"
#include "game/scenes/game_scenes.h"

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace ember {
namespace {

constexpr double kFreezeSeconds = 30.0;
constexpr double kSampleSeconds = 5.0;
constexpr size_t kGrowthLimit = size_t(48) << 20;

size_t allocatedBytes() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct Settings {
    uint32_t seed = 1;
    double seconds = 90.0;
    std::string scene;  // empty: every registered scene
};

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: monkey [--seed N] [--seconds S] [--scene NAME]\n");
    std::exit(2);
}

Settings parse(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) usage();
        const std::string_view v = argv[++i];
        if (arg == "--seed") {
            if (std::from_chars(v.data(), v.data() + v.size(), s.seed).ec != std::errc()) usage();
        } else if (arg == "--seconds") {
            if (std::from_chars(v.data(), v.data() + v.size(), s.seconds).ec != std::errc() ||
                !(s.seconds > 0.0))
                usage();
        } else if (arg == "--scene") {
            s.scene = std::string(v);
        } else {
            usage();
        }
    }
    return s;
}

class Monkey {
  public:
    Monkey(World& world, TestDriver& driver, uint32_t seed)
        : world_(world), driver_(driver), random_(seed), lastSign_(world.time().realTime()) {}

    // Plays until `seconds` of unscaled time have passed; false on a freeze.
    bool play(double seconds) {
        const double end = world_.time().realTime() + seconds;
        while (world_.time().realTime() < end) {
            if (!world_.running()) return true;  // the game quit (a quit button)
            if (world_.time().realTime() >= nextScan_) scanButtons();
            act();
            driver_.runFrames(1);
            watch();
            if (frozen()) return false;
        }
        return true;
    }

    int responses() const { return *responses_; }
    int sceneChanges() const { return sceneChanges_; }
    int actions() const { return actions_; }

  private:
    double chance() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    Vec2 anywhere() {
        const Vec2 size = world_.input().screenSize();
        return {float(chance()) * size.x, float(chance()) * size.y};
    }

    // Every button gets a listener that counts its answers, once.
    void scanButtons() {
        nextScan_ = world_.time().realTime() + 0.5;
        shown_.clear();
        for (const auto& o : world_.objects()) {
            for (Button* b : o->getAll<Button>()) {
                if (counted_.insert({o->id(), b}).second) {
                    auto counter = responses_;
                    b->addClickListener([counter] { ++*counter; });
                    b->addPointerDownListener([counter] { ++*counter; });
                }
                if (b->isActiveAndEnabled() && b->interactable()) shown_.push_back(Ref<Button>(b));
            }
        }
    }

    void act() {
        // Lift fingers whose time is up.
        for (auto& f : fingers_) {
            if (f.id < 0 || --f.framesLeft > 0) continue;
            driver_.pointerUp(chance() < 0.8 ? f.at : anywhere(), f.id);
            f.id = -1;
        }
        // A new frame length now and then, and sometimes one long jump.
        if (chance() < 0.01) {
            static constexpr double rates[] = {1.0 / 240, 1.0 / 144, 1.0 / 60, 1.0 / 30, 1.0 / 10};
            frameTime_ = rates[below(5)];
        }
        driver_.setFrameTime(chance() < 0.003 ? 0.25 + chance() * 0.75 : frameTime_);

        const double roll = chance();
        if (roll < 0.06) {
            press(target());
        } else if (roll < 0.08) {
            press(anywhere());
        } else if (roll < 0.10) {
            for (auto& f : fingers_)
                if (f.id >= 0) {
                    f.at = f.at + Vec2(float(below(81) - 40), float(below(81) - 40));
                    driver_.pointerMove(f.at, f.id);
                }
        } else if (roll < 0.115) {
            static const char* keys[] = {"escape", "space", "return", "up", "down", "left",
                                         "right",  "w",     "s",      "f",  "c"};
            driver_.pressKey(keys[below(int(std::size(keys)))]);
        } else if (roll < 0.1165) {
            driver_.loseFocus();
        } else {
            return;
        }
        ++actions_;
    }

    // A shown button's middle (jittered), or a random place.
    Vec2 target() {
        // Buttons a finger reaches: a panel or an advert on top covers the
        // ones under it, and pressing those would only test the cover.
        std::vector<Button*> live;
        // A button a finger already holds is left to it: a second finger on
        // it would only hold it longer, as no player's hand does.
        UiSystem* ui = world_.findSubsystem<UiSystem>();
        for (const Ref<Button>& b : shown_) {
            if (!b || !b->isActiveAndEnabled() || b->held()) continue;
            const Vec4 r = b->screenRect();
            if (ui && ui->handlerAt({r.x + r.z * 0.5f, r.y + r.w * 0.5f}) != b.get()) continue;
            live.push_back(b.get());
        }
        if (live.empty()) return anywhere();
        const Vec4 r = live[size_t(below(int(live.size())))]->screenRect();
        return {r.x + r.z * float(0.2 + 0.6 * chance()), r.y + r.w * float(0.2 + 0.6 * chance())};
    }

    void press(Vec2 at) {
        for (int i = 0; i < int(fingers_.size()); ++i) {
            Finger& f = fingers_[size_t(i)];
            if (f.id >= 0) continue;
            f.id = i == 0 ? 0 : i + 1;  // the mouse, then touches
            f.at = at;
            // Taps, and holds of up to two seconds (flying needs held buttons).
            const int longest = std::max(5, int(2.0 / frameTime_));
            f.framesLeft = chance() < 0.7 ? 1 + below(4) : 5 + below(longest - 4);
            driver_.pointerDown(at, f.id);
            return;
        }
    }

    void watch() {
        const double now = world_.time().realTime();
        const std::string& scene = world_.sceneName();
        // A reload of the same scene makes new objects: the first object's id tells.
        const uint64_t first = world_.objects().empty() ? 0 : world_.objects().front()->id();
        if (scene != scene_ || first != firstObject_) {
            if (!scene_.empty()) ++sceneChanges_;
            scene_ = scene;
            firstObject_ = first;
            lastSign_ = now;
            nextScan_ = now;
        }
        if (*responses_ != lastResponses_) {
            lastResponses_ = *responses_;
            lastSign_ = now;
        }
        // A player's own pause is no freeze: the panel they opened is up.
        if (const UIController* hud = world_.findFirst<UIController>())
            if (hud->pauseUI && hud->pauseUI->activeInHierarchy()) lastSign_ = now;
    }

    bool frozen() const {
        if (world_.time().realTime() - lastSign_ < kFreezeSeconds) return false;
        std::fprintf(stderr,
                     "monkey: FROZEN in '%s' at %.1f s: no scene change and no widget answered "
                     "for %.0f s (time scale %.2f)\n",
                     scene_.c_str(), world_.time().realTime(), kFreezeSeconds,
                     double(world_.time().timeScale()));
        // What a player would see: the shown roots and the buttons on offer.
        std::string roots, buttons;
        for (const auto& o : world_.objects()) {
            if (!o->parent() && o->activeInHierarchy()) roots += " " + o->name();
            for (const Button* b : o->getAll<Button>())
                if (b->isActiveAndEnabled())
                    buttons += " " + o->name() + (b->interactable() ? "" : "(off)");
        }
        std::fprintf(stderr, "monkey: shown:%s\nmonkey: buttons:%s\n", roots.c_str(),
                     buttons.c_str());
        return true;
    }

    struct Finger {
        int id = -1;
        Vec2 at{0.f};
        int framesLeft = 0;
    };

    World& world_;
    TestDriver& driver_;
    std::mt19937 random_;
    std::array<Finger, 3> fingers_{};
    std::set<std::pair<uint64_t, const Button*>> counted_;
    std::vector<Ref<Button>> shown_;
    std::shared_ptr<int> responses_ = std::make_shared<int>(0);
    int lastResponses_ = 0;
    double frameTime_ = 1.0 / 60;
    double lastSign_ = 0.0;
    double nextScan_ = 0.0;
    std::string scene_;
    uint64_t firstObject_ = 0;
    int sceneChanges_ = 0;
    int actions_ = 0;
};

}  // namespace
}  // namespace ember

int main(int argc, char** argv) {
    using namespace ember;
    const Settings settings = parse(argc, argv);
    Log::setQuiet(true);
    const auto data =
        std::filesystem::temp_directory_path() / ("ember_monkey_" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);

    // Which scenes there are: whatever the game registers.
    std::vector<std::string> scenes;
    {
        World probe;
        registerGameScenes(probe);
        for (int i = 0; i < probe.scenes().count(); ++i)
            if (settings.scene.empty() || probe.scenes().at(i)->name == settings.scene)
                scenes.push_back(probe.scenes().at(i)->name);
    }
    if (scenes.empty()) {
        std::fprintf(stderr, "monkey: no scene named '%s'\n", settings.scene.c_str());
        return 2;
    }

    int status = 0;
    std::vector<size_t> samples;
    for (size_t n = 0; n < scenes.size(); ++n) {
        // A quit button ends a game; the monkey starts the scene again until
        // its time is played.
        double played = 0.0;
        int actions = 0, answers = 0, changes = 0, starts = 0;
        bool ok = true;
        while (ok && played < settings.seconds) {
            WorldConfig config;
            config.dataDir = data.string();
            config.assetsDir = std::string(EMBER_SOURCE_DIR) + "/assets";
            config.randomSeed = settings.seed + uint32_t(n) + uint32_t(starts);
            World world(std::move(config));
            TestDriver driver(world);
            registerGameScenes(world);
            world.loadScene(scenes[n]);
            Monkey monkey(world, driver,
                          settings.seed * 7919u + uint32_t(n) * 31u + uint32_t(starts));
            ++starts;
            // Played in slices so memory can be sampled as it goes.
            const double begun = played;
            while (ok && played < settings.seconds && world.running()) {
                ok = monkey.play(std::min(kSampleSeconds, settings.seconds - played));
                played = begun + world.time().realTime();
                samples.push_back(allocatedBytes());
            }
            if (played <= begun) played += kSampleSeconds;  // quit at once: still moves on
            actions += monkey.actions();
            answers += monkey.responses();
            changes += monkey.sceneChanges();
        }
        std::printf(
            "monkey: '%s' seed %u: %.0f s in %d starts, %d actions, %d answers, %d scene "
            "changes%s\n",
            scenes[n].c_str(), settings.seed, played, starts, actions, answers, changes,
            ok ? "" : ", FROZEN");
        if (!ok) status = 1;
    }

    // Memory: what the last fifth of the run holds at least, against the
    // least the run held after its first fifth (scene caches warmed).
    if (samples.size() >= 10) {
        const size_t fifth = samples.size() / 5;
        const size_t baseline = *std::min_element(samples.begin() + long(fifth), samples.end());
        const size_t late = *std::min_element(samples.end() - long(fifth), samples.end());
        std::printf("monkey: heap %zu KiB after warming up, %zu KiB at the end\n", baseline >> 10,
                    late >> 10);
        if (late > baseline + kGrowthLimit) {
            std::fprintf(stderr, "monkey: memory grew by %zu KiB\n", (late - baseline) >> 10);
            status = 1;
        }
    }
    std::filesystem::remove_all(data);
    return status;
}
