/*
 * Writes each analytics call as one JSON object per line, appended to a file in the data
 * directory. The public methods all pass through append, which adds the time and a session id
 * shared by the object's whole lifetime, rotates a full file and then writes. With no data
 * directory the path stays empty and events are dropped.
 */
#include "game/services/json_lines_analytics.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>

#include "engine/core/log.h"

namespace ember {
namespace {

// UTC time with milliseconds padded to three digits, so 7 ms is written as .007.
std::string isoTimeNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::ostringstream out;
    out << std::put_time(&utc, "%Y-%m-%dT%H:%M:%S") << '.' << std::setw(3) << std::setfill('0')
        << millis << 'Z';
    return out.str();
}

// Two random 32-bit words as 16 hex digits. The width is set again for the second word because a
// stream forgets it after each value.
std::string newSessionId() {
    std::random_device device;
    std::uniform_int_distribution<uint32_t> word;
    std::ostringstream out;
    out << std::hex << std::setfill('0') << std::setw(8) << word(device) << std::setw(8)
        << word(device);
    return out.str();
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(const std::string& dataDir) : session_(newSessionId()) {
    if (!dataDir.empty()) path_ = (std::filesystem::path(dataDir) / "analytics.jsonl").string();
}

void JsonLinesAnalytics::setCollectionEnabled(bool enabled) {
    // Recorded either way, so the file shows when collection stopped.
    enabled_ = true;
    append("analytics_collection", {{"enabled", enabled}});
    // The requested value is applied only after the record is written, since append drops
    // everything while enabled_ is false.
    enabled_ = enabled;
}

void JsonLinesAnalytics::setUserProperty(const std::string& name, const std::string& value) {
    append("user_property", {{"name", name}, {"value", value}});
}

void JsonLinesAnalytics::setMinimumSessionDuration(double seconds) {
    append("minimum_engagement", {{"seconds", seconds}});
}

void JsonLinesAnalytics::setSessionTimeout(double seconds) {
    append("session_timeout", {{"seconds", seconds}});
}

void JsonLinesAnalytics::logEvent(const std::string& name, const nlohmann::json& params) {
    append(name, params);
}

void JsonLinesAnalytics::append(const std::string& event, const nlohmann::json& params) {
    if (path_.empty() || !enabled_) return;
    nlohmann::json line = {{"time", isoTimeNow()},
                           {"session", session_},
                           {"event", event},
                           {"params", params.is_object() ? params : nlohmann::json::object()}};
    // Runs before the file is opened, so the new line goes to the fresh file after a rotation.
    rotateIfFull();
    std::ofstream out(path_, std::ios::app);
    if (!out) {
        logWarning("analytics: cannot append to '", path_, "'");
        return;
    }
    // Replacement keeps a line valid JSON whatever bytes an event name holds.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Flushing here brings out buffered write errors, such as a full disk, in time for the check
    // below.
    out.flush();
    if (!out) logWarning("analytics: writing to '", path_, "' failed");
}

// The file may not fill the disk: past its limit it becomes
// analytics.jsonl.1 (the one before is dropped) and a fresh file starts.
void JsonLinesAnalytics::rotateIfFull() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    // A file that does not exist yet gives an error here, which simply means there is nothing to
    // rotate. If the rename fails, events continue in the old file.
    if (ec || size < rotateBytes) return;
    std::filesystem::rename(path_, path_ + ".1", ec);
    if (ec) logWarning("analytics: cannot rotate '", path_, "': ", ec.message());
}

}  // namespace ember
