#pragma once
#include <atomic>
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

// Engine log: lines go to stderr (unless muted) and to every capture sink of the thread that logs.
// A line is written to stderr in one call, so lines of engines on several threads do not mix.
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    // Every line is kept to one line of at most maxLineBytes: control characters are written as
    // escapes (\n, \x1b) and the rest is cut with a note of how much was left out.
    static void Write(LogLevel level, std::string_view text);
    // Outside text (a file's value, a flag, an address) for a message: in double quotes, escaped,
    // cut to maxBytes with "..." when longer.
    static std::string Quote(std::string_view text, size_t maxBytes = 120);

    static constexpr size_t maxLineBytes = 2000;

    // Lower levels are dropped from stderr (captures still see everything). Settings of the whole
    // process, not of an engine: they say where this program's text goes.
    static inline std::atomic<LogLevel> stderrLevel = LogLevel::Info;
    static inline std::atomic<bool> muteStderr = false;
};

// Collects the lines logged on its thread while alive; tests assert on them.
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
