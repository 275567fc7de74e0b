/*
 * Supplies the default app services and plays queued input callbacks into Input on each poll,
 * reporting false once a close was requested.
 */
#include "engine/core/headless_backend.h"

#include "engine/core/app_services.h"
#include "engine/core/input.h"

namespace ember {

std::unique_ptr<AppServices> Backend::makeAppServices() {
    return std::make_unique<AppServices>();
}

bool HeadlessBackend::pollEvents(Input& input) {
    // Emptied before the loop, so a callback that queues another one defers it to the next poll.
    auto events = std::move(queued_);
    queued_.clear();
    for (auto& e : events) e(input);
    return !closeRequested_;
}

}  // namespace ember
