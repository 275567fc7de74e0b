#pragma once
// An analytics sink for scene tests: keeps the names of the events the game
// logs, in order, so a test can check what was sent. The login event every
// ads service sends at start is left out; no test is about it.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/services/analytics_sink.h"

namespace ember::testing {

class RecordingAnalytics : public AnalyticsSink {
  public:
    std::vector<std::string> events;
    void setCollectionEnabled(bool) override {}
    void setUserProperty(const std::string&, const std::string&) override {}
    void setMinimumSessionDuration(double) override {}
    void setSessionTimeout(double) override {}
    void logEvent(const std::string& name, const nlohmann::json&) override {
        if (name != AnalyticsNames::login) events.push_back(name);
    }
    int count(const std::string& name) const {
        return int(std::count(events.begin(), events.end(), name));
    }
};

}  // namespace ember::testing
