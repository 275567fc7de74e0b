#pragma once
// Built-in analytics: every event is one JSON line appended to analytics.jsonl
// in the data folder, {"time": ISO 8601, "session": id, "event": name,
// "params": {...}}. The settings made at start are recorded as lines of
// their own. With no data folder nothing is written.
#include <cstdint>
#include <string>

#include "game/services/analytics_sink.h"

namespace ember {

class JsonLinesAnalytics : public AnalyticsSink {
  public:
    explicit JsonLinesAnalytics(const std::string& dataDir);

    void setCollectionEnabled(bool enabled) override;
    void setUserProperty(const std::string& name, const std::string& value) override;
    void setMinimumSessionDuration(double seconds) override;
    void setSessionTimeout(double seconds) override;
    void logEvent(const std::string& name, const nlohmann::json& params) override;

    const std::string& filePath() const { return path_; }
    // One older file (analytics.jsonl.1) is kept once the file reaches this.
    uintmax_t rotateBytes = 1 << 20;
    const std::string& sessionId() const { return session_; }
    bool collectionEnabled() const { return enabled_; }

  private:
    void append(const std::string& event, const nlohmann::json& params);
    void rotateIfFull();

    std::string path_;
    std::string session_;
    bool enabled_ = true;
};

}  // namespace ember
