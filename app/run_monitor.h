#pragma once
// Watches a run for the command line: quits after --quit-after seconds of
// unscaled time, and ends an autopiloted headless run a few seconds after
// its level is won or lost.
#include <csignal>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace ember {

class SceneController;

class RunMonitor : public BehaviourOf<RunMonitor> {
  public:
    std::string_view typeName() const override { return "RunMonitor"; }
    double quitAfter = 0.0;      // 0: never
    bool endWithLevel = false;   // quit once the level is decided
    double lingerSeconds = 3.0;  // the result panel's sound and events run out
    // Set from a signal handler (Ctrl+C, SIGTERM): end the run cleanly.
    const volatile std::sig_atomic_t* stopFlag = nullptr;

    RunMonitor() { frameTimes_.reserve(1 << 16); }
    void onUpdate() override;
    // Median and 95th percentile of the frame times in play, and the mean rate.
    void logFrameStats() const;

  private:
    SceneController* level();
    Ref<SceneController> level_;
    double decidedAt_ = -1.0;
    std::vector<float> frameTimes_;
};

}  // namespace ember
