#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace ember {
namespace {

struct LogState {
    std::FILE* file = nullptr;
    std::string filePath;
    bool quiet = false;
    LogLevel consoleLevel = LogLevel::info;
    std::vector<LogCapture*> captures;
};

LogState& state() {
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

}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (!s.quiet && level >= s.consoleLevel)
        std::fprintf(stderr, "[%s] %.*s\n", prefix(level), int(text.size()), text.data());
    if (s.file) {
        std::fprintf(s.file, "[%s] %.*s\n", prefix(level), int(text.size()), text.data());
        std::fflush(s.file);
    }
    for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
}

void Log::setFile(const std::string& path) {
    LogState& s = state();
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    s.filePath = s.file ? path : std::string();
    if (!path.empty() && !s.file) logWarning("log: cannot open '", path, "'");
}

const std::string& Log::filePath() {
    return state().filePath;
}

void Log::setQuiet(bool quiet) {
    state().quiet = quiet;
}

void Log::setConsoleLevel(LogLevel lowest) {
    state().consoleLevel = lowest;
}

LogCapture::LogCapture() {
    state().captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& c = state().captures;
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
