/*
 * Sends each log line to stderr, to an optional file and to the live captures, all through
 * Log::write(). The settings, the open file and the list of captures sit in one shared LogState.
 * Only stderr is filtered by quiet mode and level; the file is rotated by a running count of
 * bytes.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace ember {
namespace {

struct LogState {
    std::FILE* file = nullptr;
    std::string filePath;
    long fileBytes = 0;
    long rotateAt = Log::kRotateBytes;
    bool quiet = false;
    LogLevel consoleLevel = LogLevel::info;
    std::vector<LogCapture*> captures;
};

LogState& state() {
    // Built on first use, so logging already works while other static objects are being
    // constructed.
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::info:
            return "info";
        case LogLevel::warning:
            return "warning";
        case LogLevel::error:
            return "error";
    }
    return "info";
}

// The log may not fill the disk: past its limit it becomes log.txt.1 (the
// one before is dropped) and a fresh file starts.
void rotate(LogState& s) {
    std::fclose(s.file);
    const std::string older = s.filePath + ".1";
    std::rename(s.filePath.c_str(), older.c_str());
    s.file = std::fopen(s.filePath.c_str(), "a");
    s.fileBytes = 0;
    // If the new file cannot be opened, the path is cleared too, so filePath() reports none and
    // write() skips the file.
    if (!s.file) s.filePath.clear();
}

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    // Relies on LogLevel being declared from least to most severe.
    if (!s.quiet && level >= s.consoleLevel)
        std::fprintf(stderr, "[%s] %.*s\n", prefix(level), int(text.size()), text.data());
    if (s.file) {
        const int n =
            std::fprintf(s.file, "[%s] %.*s\n", prefix(level), int(text.size()), text.data());
        // Flushed per line so that the last lines are not lost in the buffer if the program
        // crashes.
        std::fflush(s.file);
        if (n > 0) s.fileBytes += n;
        // Checked after writing, so the line that reaches the limit stays whole in the older file.
        if (s.fileBytes >= s.rotateAt) rotate(s);
    }
    for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
}

void Log::setFile(const std::string& path) {
    LogState& s = state();
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    s.filePath = s.file ? path : std::string();
    s.fileBytes = s.file ? std::ftell(s.file) : 0;
    // Logged after the state is updated, because this call re-enters write(), which must find no
    // file and use the other outputs.
    if (!path.empty() && !s.file) logWarning("log: cannot open '", path, "'");
}

const std::string& Log::filePath() {
    return state().filePath;
}

void Log::setRotation(long bytes) {
    state().rotateAt = bytes > 0 ? bytes : kRotateBytes;
}

void Log::setQuiet(bool quiet) {
    state().quiet = quiet;
}

void Log::setConsoleLevel(LogLevel lowest) {
    state().consoleLevel = lowest;
}

LogCapture::LogCapture() {
    // The list holds this object's address, so it must not move while registered.
    state().captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& c = state().captures;
    // Removed by address, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::contains(std::string_view fragment) const {
    return count(fragment) > 0;
}

int LogCapture::count(std::string_view fragment) const {
    return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace ember
