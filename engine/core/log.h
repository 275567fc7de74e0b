#pragma once
// The diagnostic log: info, warning and error lines to stderr and, once a
// data folder is known, to log.txt there. Tests capture lines with LogCapture.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

enum class LogLevel { info, warning, error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void write(LogLevel level, std::string_view text);
    // Opens (appends to) the log file; an empty path closes it.
    static void setFile(const std::string& path);
    // The file lines go to; empty when there is none.
    static const std::string& filePath();
    // The file is rotated once it reaches this size: one older file is kept
    // (log.txt.1), so the log never takes more than twice the size.
    static constexpr long kRotateBytes = 1 << 20;
    static void setRotation(long bytes);  // 0: back to kRotateBytes
    // Quiet mode keeps lines off stderr (they still reach the file and captures).
    static void setQuiet(bool quiet);
    // Lines below `lowest` stay off stderr, as in quiet mode; a player's
    // console then shows warnings and errors and the file keeps the rest.
    static void setConsoleLevel(LogLevel lowest);
};

template <class... Args>
std::string concat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

template <class... Args>
void logInfo(const Args&... args) {
    Log::write(LogLevel::info, concat(args...));
}
template <class... Args>
void logWarning(const Args&... args) {
    Log::write(LogLevel::warning, concat(args...));
}
template <class... Args>
void logError(const Args&... args) {
    Log::write(LogLevel::error, concat(args...));
}

// Records every line written while it lives (nested captures all record).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    int count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

  private:
    friend class Log;
    std::vector<LogLine> lines_;
};

}  // namespace ember
