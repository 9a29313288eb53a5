#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {
// Per thread: a capture made by a test sees its own engine's lines, not another thread's.
std::vector<LogCapture*>& Captures() {
    thread_local std::vector<LogCapture*> c;
    return c;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        default: return "error";
    }
}

// Appends c, escaped when it could break the line or fake another one.
void AppendEscaped(std::string& out, unsigned char c, bool quoted) {
    static const char hex[] = "0123456789abcdef";
    switch (c) {
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    if (quoted && (c == '"' || c == '\\')) {
        out += '\\';
        out += char(c);
    } else if (c < 0x20 || c == 0x7f) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    } else {
        out += char(c);
    }
}

// Escapes text into out until out reaches limit bytes; returns how many bytes of text were taken.
size_t Escape(std::string& out, std::string_view text, size_t limit, bool quoted) {
    size_t i = 0;
    for (; i < text.size() && out.size() < limit; ++i) AppendEscaped(out, (unsigned char)text[i], quoted);
    // Never end inside a UTF-8 sequence.
    while (i < text.size() && i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
        --i;
        out.pop_back();
    }
    return i;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    std::string line;
    line.reserve(std::min(text.size(), maxLineBytes) + 32);
    size_t taken = Escape(line, text, maxLineBytes, false);
    if (taken < text.size()) line += " ... (" + std::to_string(text.size() - taken) + " more bytes)";
    for (auto* c : Captures()) c->lines_.push_back({level, line});
    if (!muteStderr && level >= stderrLevel) std::fprintf(stderr, "[%s] %s\n", Prefix(level), line.c_str());
}

std::string Log::Quote(std::string_view text, size_t maxBytes) {
    std::string out = "\"";
    size_t taken = Escape(out, text, maxBytes + 1, true);
    out += taken < text.size() ? "\"..." : "\"";
    return out;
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
