#pragma once
// --drive FILE: a plain-text UI script run against the live game, one step a
// line, through the same pointer and key input a player gives:
//
//   click NAME                   press the first active, interactable button named NAME
//   key NAME                     a key down and up again ("escape", "return", ...)
//   wait SECONDS                 unscaled seconds
//   wait-scene NAME [TIMEOUT]    until NAME is the loaded scene (30 s unless given)
//   wait-active NAME [TIMEOUT]   until an object named NAME is active (30 s unless given)
//   expect-scene NAME
//   expect-active NAME / expect-inactive NAME
//   expect-text NAME TEXT        the rest of the line, exactly
//   expect-interactable NAME / expect-locked NAME
//   screenshot PATH              the last drawn frame, as PNG (windowed runs)
//   autopilot                    fly the current level
//   quit
//
// Blank lines and lines starting with # are skipped. Each step is logged; a
// failed one logs "drive: failed at line N: ..." and ends the run.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"

namespace ember {

class Button;

struct DriveStep {
    int line = 0;
    std::string verb;
    std::vector<std::string> words;  // after the verb
    std::string rest;                // after the first word (expect-text's TEXT)
    std::string source;              // the line as written
};

// Null with `error` set ("line N: ...") when a line is not a known step.
std::optional<std::vector<DriveStep>> parseDriveScript(const std::string& text, std::string& error);

class DriveScript : public BehaviourOf<DriveScript> {
  public:
    std::string_view typeName() const override { return "DriveScript"; }

    std::vector<DriveStep> steps;
    bool quitWhenDone = true;  // a headless run ends with its script
    int finger = 970;          // pointer id of the clicks

    bool failed() const { return failed_; }
    bool done() const { return next_ >= steps.size(); }

    void onStart() override;
    void onUpdate() override;

  private:
    enum class Progress { done, waiting, failed };
    Progress run(const DriveStep& step);
    Progress fail(const DriveStep& step, const std::string& why);
    SceneObject* findObject(std::string_view name, bool activeOnly) const;
    bool downloadsInFlight() const;
    Progress waitForDownloads(const DriveStep& step, double now);

    size_t next_ = 0;
    bool stepBegun_ = false;
    double stepStart_ = 0.0;
    int stepFrames_ = 0;
    int idleFrames_ = 0;
    bool failed_ = false;
    Vec2 clickAt_{0.f};
};

}  // namespace ember
