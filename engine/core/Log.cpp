/*
 * Sends each log line to the registered captures and then, if level and mute settings allow, to
 * stderr. A LogCapture registers itself on construction and leaves on destruction, so it sees just
 * the lines written in between.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
std::vector<LogCapture*>& Captures() {
    // Built on first use, so logging from another file's static initialiser finds a ready list.
    static std::vector<LogCapture*> c;
    return c;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        default: return "error";
    }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    for (auto* c : Captures()) c->lines_.push_back({level, std::string(text)});
    // The explicit length is needed because a string_view need not end in a zero.
    if (!muteStderr && level >= stderrLevel)
        std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), int(text.size()), text.data());
}
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
    auto& c = Captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

int LogCapture::Count(LogLevel level, std::string_view contains) const {
    return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        // An empty text matches every line of the level.
        return l.level == level && l.text.find(contains) != std::string::npos;
    }));
}

}  // namespace engine
