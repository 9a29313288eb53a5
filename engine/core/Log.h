#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// Engine log: lines go to stderr (unless muted) and to every capture sink.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lower levels are dropped from stderr (captures still see everything).
    static inline LogLevel stderrLevel = LogLevel::Info;
    static inline bool muteStderr = false;
};

// Collects log lines while alive; tests assert on them.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    // Number of captured lines at this level containing the text.
    int Count(LogLevel level, std::string_view contains) const;
    bool Has(LogLevel level, std::string_view contains) const { return Count(level, contains) > 0; }
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

}  // namespace engine
