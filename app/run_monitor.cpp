#include "app/run_monitor.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/gameplay/scene_controller.h"

namespace ember {

SceneController* RunMonitor::level() {
    // Looked up once per scene: a search every frame would cost more than the frame.
    if (!level_) level_ = Ref<SceneController>(world().findFirst<SceneController>());
    return level_.get();
}

void RunMonitor::logFrameStats() const {
    logInfo("run: ended after ", time().realTime(), " s of unscaled time, ", time().frameCount(),
            " frames");
    if (frameTimes_.empty()) return;
    std::vector<float> sorted = frameTimes_;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double share) {
        return 1000.0 * sorted[size_t(share * double(sorted.size() - 1))];
    };
    double total = 0.0;
    for (float t : frameTimes_) total += double(t);
    // A software GPU queues frames and stalls now and then, so the mean
    // rate tells the throughput better than the median does.
    logInfo("run: ", sorted.size(), " frames in play, median frame ", at(0.5),
            " ms, 95th percentile ", at(0.95), " ms, mean ",
            total > 0.0 ? double(sorted.size()) / total : 0.0, " fps");
}

void RunMonitor::onUpdate() {
    const double now = time().realTime();
    // Frames count from the start of the level: loading and the intro are not play.
    const SceneController* playing = level();
    if (playing && playing->gameStarted() && frameTimes_.size() < frameTimes_.capacity())
        frameTimes_.push_back(time().unscaledFrameTime());
    if (stopFlag && *stopFlag) {
        app().quit();
        return;
    }
    if (quitAfter > 0.0 && now + 1e-9 >= quitAfter) {
        logInfo("run: ", quitAfter, " s are up");
        app().quit();
        return;
    }
    if (!endWithLevel) return;
    const SceneController* level = this->level();
    const bool decided = level && (level->gameCompleted() || level->gameOver());
    if (decided && decidedAt_ < 0.0) decidedAt_ = now;
    if (decidedAt_ >= 0.0 && now - decidedAt_ >= lingerSeconds) app().quit();
}

}  // namespace ember
