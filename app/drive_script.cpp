/*
 * Turns the text of a UI script into a list of checked steps and plays that list against the
 * running world. Verbs, argument counts and times are tested while parsing, so a bad line stops
 * the script before its first step runs. Each update then runs the current step: done moves on,
 * waiting tries the same step again next frame, failed quits the app. Steps that span frames tell
 * their phases apart by stepFrames_ and stepStart_, which are reset when a step begins. Steps
 * answered at once can share a single frame.
 */
#include "app/drive_script.h"

#include <charconv>
#include <chrono>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/render/image_decoder.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "game/autopilot/attach_autopilot.h"
#include "game/autopilot/menu_pilot.h"

namespace ember {
namespace {

// Seconds that wait-scene, wait-active and wait-downloads allow when the script gives no timeout.
constexpr double kDefaultSceneTimeout = 30.0;
// A routine resumes the frame after its download ends and may start the next
// one then, so "nothing in flight" must hold for a few frames in a row.
constexpr int kIdleFramesForDownloadsDone = 5;

// The limits count the words after the verb, both ends included. A step outside them never leaves
// the parser, which is why run can use its first word without asking whether the script gave one.
struct Verb {
    const char* name;
    size_t minWords, maxWords;
};
// A new verb needs a row here and a branch in run: without the row the parser rejects it, without
// the branch run fails it as unknown.
const Verb kVerbs[] = {{"click", 1, 1},
                       {"key", 1, 1},
                       {"wait", 1, 1},
                       {"wait-scene", 1, 2},
                       {"wait-active", 1, 2},
                       {"expect-scene", 1, 1},
                       {"expect-active", 1, 1},
                       {"expect-inactive", 1, 1},
                       {"expect-text", 2, 1000},
                       {"expect-interactable", 1, 1},
                       {"expect-locked", 1, 1},
                       {"screenshot", 1, 1},
                       {"wait-downloads", 0, 1},
                       {"autopilot", 0, 0},
                       {"quit", 0, 0}};

// True only when the whole text is a number from 0 up to, but not including, 1e6. "2.5" passes,
// "2.5s" fails because p stops at the s, and "nan" or "inf" fail the range tests.
bool toSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= 0.0 && out < 1e6;
}

// The carriage return counts as a blank so that scripts with Windows line ends read the same. Text
// made of blanks alone gives an empty string.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace

std::optional<std::vector<DriveStep>> parseDriveScript(const std::string& text,
                                                       std::string& error) {
    std::vector<DriveStep> steps;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Skipped lines are counted too, so the number in a message matches the one an editor
        // shows.
        ++number;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        DriveStep step;
        step.line = number;
        step.source = line;
        std::istringstream words(line);
        words >> step.verb;
        for (std::string w; words >> w;) step.words.push_back(w);
        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs)
            if (step.verb == v.name) verb = &v;
        if (!verb) {
            error = "line " + std::to_string(number) + ": unknown step '" + step.verb + "'";
            return std::nullopt;
        }
        if (step.words.size() < verb->minWords || step.words.size() > verb->maxWords) {
            error =
                "line " + std::to_string(number) + ": '" + step.verb + "' takes " +
                (verb->minWords == verb->maxWords ? std::to_string(verb->minWords)
                                                  : std::to_string(verb->minWords) + " or more") +
                " argument(s)";
            return std::nullopt;
        }
        // Only a scratch value: run converts the same word again and ignores the result, relying
        // on this test. In all three cases the time is the last word, so words.back() is the one
        // to blame.
        double seconds = 0.0;
        if ((step.verb == "wait" && !toSeconds(step.words[0], seconds)) ||
            ((step.verb == "wait-scene" || step.verb == "wait-active") && step.words.size() == 2 &&
             !toSeconds(step.words[1], seconds)) ||
            (step.verb == "wait-downloads" && step.words.size() == 1 &&
             !toSeconds(step.words[0], seconds))) {
            error = "line " + std::to_string(number) + ": '" + step.words.back() +
                    "' is not a number of seconds";
            return std::nullopt;
        }
        if (!step.words.empty()) {
            // The search starts behind the verb so that a name which also occurs inside the verb
            // is not found there. For "expect-text Score 12  pts" it finds "Score" at 12, and the
            // text from 17 on, trimmed, is "12  pts" with both inner blanks kept; joining words
            // would lose one.
            const size_t at = line.find(step.words[0], step.verb.size());
            step.rest = trim(line.substr(at + step.words[0].size()));
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// Needs steps to be filled in already. It turns keepFrames on for a script with a screenshot step
// but never off, so a setting made for another reason stays.
void DriveScript::onStart() {
    bool screenshots = false;
    for (const DriveStep& s : steps) screenshots |= s.verb == "screenshot";
    if (Renderer* r = world().findSubsystem<Renderer>(); r && screenshots) r->keepFrames = true;
    logInfo("drive: ", steps.size(), " steps");
}

// An active match wins wherever it stands in the list. Failing that, the first inactive match is
// returned, or null when activeOnly is set. Objects about to be destroyed are passed over, so a
// leftover of the same name cannot answer for its successor.
SceneObject* DriveScript::findObject(std::string_view name, bool activeOnly) const {
    SceneObject* inactive = nullptr;
    for (const auto& o : world().objects()) {
        if (o->name() != name || o->destroyPending() || !o->live()) continue;
        if (o->activeInHierarchy()) return o.get();
        if (!inactive) inactive = o.get();
    }
    return activeOnly ? nullptr : inactive;
}

// Logs and hands back the answer, nothing more; onUpdate is what sets failed_ and quits on seeing
// it.
DriveScript::Progress DriveScript::fail(const DriveStep& step, const std::string& why) {
    logError("drive: failed at line ", step.line, ": ", step.source, ": ", why);
    return Progress::failed;
}

// An image still waiting to be decoded counts as in flight, though its download has ended. A
// subsystem that does not exist counts as idle.
bool DriveScript::downloadsInFlight() const {
    const HttpClient* http = world().findSubsystem<HttpClient>();
    const ImageDecoder* decoder = world().findSubsystem<ImageDecoder>();
    return (http && http->inFlight() > 0) || (decoder && decoder->pending() > 0);
}

DriveScript::Progress DriveScript::waitForDownloads(const DriveStep& step, double now) {
    // The fifth idle frame in a row ends the step; idle, idle, busy starts the count again from 0.
    // The timeout is looked at only in busy frames, so a quiet spell that begins late can still
    // finish.
    if (!downloadsInFlight()) {
        if (++idleFrames_ >= kIdleFramesForDownloadsDone) return Progress::done;
        return Progress::waiting;
    }
    idleFrames_ = 0;
    double timeout = kDefaultSceneTimeout;
    if (!step.words.empty()) toSeconds(step.words[0], timeout);
    if (now - stepStart_ > timeout)
        return fail(step, "downloads still in flight after " + std::to_string(timeout) + " s");
    // A run without a window races through its frames far faster than the
    // download and decoder threads deliver; give them the machine meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Progress::waiting;
}

DriveScript::Progress DriveScript::run(const DriveStep& step) {
    const std::string& verb = step.verb;
    const std::string name = step.words.empty() ? std::string() : step.words[0];
    Input& in = input();
    const double now = time().realTime();

    if (verb == "click") {
        // Down in one frame, up in the next, at the button's centre.
        if (stepFrames_ == 0) {
            // The button must be there now: click does not wait for it, so a script puts
            // wait-active before it when a screen is still opening.
            Button* b = findPressableButton(world(), name);
            if (!b) return fail(step, "no active, interactable button named '" + name + "'");
            const Vec4 r = b->screenRect();
            // z and w are the width and height. A rectangle of 100, 40, 200, 60 gives the point
            // 200, 70.
            clickAt_ = Vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
            // Pressed like a finger would: whatever lies on top takes it.
            if (UiSystem* ui = world().findSubsystem<UiSystem>()) {
                // A covered button only earns a warning. The press is queued all the same, and the
                // log then explains why the next expectation fails.
                Widget* top = ui->hitTest(clickAt_);
                if (top && ui->handlerAt(clickAt_) != b)
                    logWarning("drive: '", name, "' is covered by '", top->object().name(), "'");
            }
            in.queuePointer({finger, clickAt_, PointerEvent::Phase::down});
            return Progress::waiting;
        }
        // Uses the stored point and does not look the button up again, because the press may
        // already have moved, hidden or disabled it.
        in.queuePointer({finger, clickAt_, PointerEvent::Phase::up});
        return Progress::done;
    }
    if (verb == "key") {
        // Down on the first frame and up on the second, so the game sees the key held between two
        // updates.
        in.queueKey(name, stepFrames_ == 0);
        return stepFrames_ == 0 ? Progress::waiting : Progress::done;
    }
    if (verb == "wait") {
        double seconds = 0.0;
        toSeconds(name, seconds);
        // Summed frame times can end a hair below the wanted value; the small allowance keeps that
        // from costing another frame. "wait 0" is done at once, within the same frame.
        return now - stepStart_ + 1e-9 >= seconds ? Progress::done : Progress::waiting;
    }
    if (verb == "wait-scene") {
        // Success is tested before the timeout, so a scene that arrives in the very frame the time
        // runs out still counts. wait-active keeps the same order.
        if (world().sceneName() == name) return Progress::done;
        double timeout = kDefaultSceneTimeout;
        if (step.words.size() == 2) toSeconds(step.words[1], timeout);
        if (now - stepStart_ > timeout)
            return fail(step, "still in '" + world().sceneName() + "' after " +
                                  std::to_string(timeout) + " s");
        return Progress::waiting;
    }
    if (verb == "wait-active") {
        if (findObject(name, true)) return Progress::done;
        double timeout = kDefaultSceneTimeout;
        if (step.words.size() == 2) toSeconds(step.words[1], timeout);
        if (now - stepStart_ > timeout)
            return fail(step, "'" + name + "' not active after " + std::to_string(timeout) + " s");
        return Progress::waiting;
    }
    if (verb == "wait-downloads") return waitForDownloads(step, now);
    if (verb == "expect-scene") {
        if (world().sceneName() == name) return Progress::done;
        return fail(step, "the scene is '" + world().sceneName() + "'");
    }
    if (verb == "expect-active" || verb == "expect-inactive") {
        // As findObject prefers an active object, expect-inactive passes only when no active one
        // bears the name. A name that matches nothing fails both verbs, which catches misspelt
        // names.
        SceneObject* o = findObject(name, false);
        if (!o) return fail(step, "no object named '" + name + "'");
        const bool active = o->activeInHierarchy();
        if (active == (verb == "expect-active")) return Progress::done;
        return fail(step, "'" + name + "' is " + (active ? "active" : "inactive"));
    }
    if (verb == "expect-text") {
        SceneObject* o = findObject(name, true);
        if (!o) return fail(step, "no active object named '" + name + "'");
        std::string shown;
        // The text may sit on a child of the named object. A Text is taken before a Label, and the
        // comparison is exact, case and inner blanks included.
        if (const Text* t = o->getInChildren<Text>())
            shown = t->text;
        else if (const Label* l = o->getInChildren<Label>())
            shown = l->text;
        else
            return fail(step, "'" + name + "' shows no text");
        if (shown == step.rest) return Progress::done;
        return fail(step, "'" + name + "' shows '" + shown + "'");
    }
    if (verb == "expect-interactable" || verb == "expect-locked") {
        SceneObject* o = findObject(name, true);
        // Unlike expect-text, this looks for the component on the named object itself.
        Button* b = o ? o->get<Button>() : nullptr;
        if (!b) return fail(step, "no active button named '" + name + "'");
        if (b->interactable() == (verb == "expect-interactable")) return Progress::done;
        return fail(step, "'" + name + "' is " + (b->interactable() ? "interactable" : "locked"));
    }
    if (verb == "screenshot") {
        // Without a renderer the step warns and passes, so one script serves windowed and headless
        // runs alike.
        const Renderer* r = world().findSubsystem<Renderer>();
        if (!r) {
            logWarning("drive: a headless run draws nothing; no '", name, "' written");
        } else if (!r->saveScreenshot(name)) {
            return fail(step, "could not write '" + name + "'");
        }
        return Progress::done;
    }
    if (verb == "autopilot") {
        if (!attachAutopilot(world())) return fail(step, "no level to fly here");
        return Progress::done;
    }
    if (verb == "quit") {
        app().quit();
        return Progress::done;
    }
    return fail(step, "unknown step");
}

// Runs steps until one has to wait. A failure leaves next_ on the failed step, so done() stays
// false, and failed_ keeps later updates from running anything.
void DriveScript::onUpdate() {
    while (!failed_ && next_ < steps.size()) {
        const DriveStep& step = steps[next_];
        if (!stepBegun_) {
            logInfo("drive: line ", step.line, ": ", step.source);
            stepBegun_ = true;
            stepStart_ = time().realTime();
            stepFrames_ = 0;
            idleFrames_ = 0;
        }
        const Progress p = run(step);
        if (p == Progress::failed) {
            failed_ = true;
            app().quit();
            return;
        }
        if (p == Progress::waiting) {
            ++stepFrames_;
            return;
        }
        ++next_;
        stepBegun_ = false;
        // A step that waited for frames gives the next one a fresh frame.
        if (stepFrames_ > 0 || step.verb == "quit") return;
    }
    // The largest size_t marks the end as reported: the message and the quit come once, while
    // done() stays true. An empty script gets here on its first update.
    if (!failed_ && next_ >= steps.size() && next_ != size_t(-1)) {
        logInfo("drive: script done");
        next_ = size_t(-1);
        if (quitWhenDone) app().quit();
    }
}

}  // namespace ember
