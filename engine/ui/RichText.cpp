/*
 * Parses markup in three passes: cut the text into tags and literal stretches, pair openers with
 * closers, then emit runs while a stack tracks the current style. Malformed tags never become tag
 * tokens, and well-formed ones left without a partner come out as plain text in the last pass.
 * Tokens are views into the caller's text, which must stay alive during the call; the runs own
 * copies.
 */
#include "engine/ui/RichText.h"

#include "engine/core/FloatText.h"

namespace engine {

namespace {
enum class Kind { Size, Bold, Italic, Color };

struct Token {
    bool isTag = false;
    bool closing = false;
    Kind kind = Kind::Bold;
    float size = 0;
    Color color;
    std::string_view raw;
    bool matched = false;
};

bool ParseSize(std::string_view v, float& out) {
    if (v.empty() || v.size() > 8) return false;
    float f = 0;
    // Written as a negated range so that NaN fails too; out is left alone on failure.
    if (!ParseFloat(v, f) || !(f >= 1 && f <= 500)) return false;
    out = f;
    return true;
}

// One tag starting at text[i] == '<'; false when it is not a tag we know, written well.
bool ParseTag(std::string_view text, size_t i, Token& t) {
    size_t close = text.find('>', i);
    if (close == std::string_view::npos) return false;
    std::string_view body = text.substr(i + 1, close - i - 1);
    // In "<b <i>" the first '<' is refused, which lets the scan find the valid "<i>" further on.
    if (body.find('<') != std::string_view::npos) return false;
    t = {};
    t.isTag = true;
    t.raw = text.substr(i, close - i + 1);
    if (!body.empty() && body[0] == '/') {
        t.closing = true;
        body.remove_prefix(1);
    }
    std::string_view name = body, value;
    bool hasValue = false;
    if (size_t eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
        hasValue = true;
        // Strips one matching pair of quotes, so "20" and 20 read alike; the length check keeps a
        // lone quote from counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
    }
    if (t.closing && hasValue) return false;
    if (name == "size") {
        t.kind = Kind::Size;
        return t.closing || (hasValue && ParseSize(value, t.size));
    }
    if (name == "color") {
        t.kind = Kind::Color;
        return t.closing || (hasValue && Color::FromHex(std::string(value).c_str(), t.color));
    }
    if (name == "b" || name == "i") {
        t.kind = name == "b" ? Kind::Bold : Kind::Italic;
        return !hasValue;
    }
    return false;
}
}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, float baseSize) {
    // Pass 1: tokens (tags, and literal stretches).
    std::vector<Token> tokens;
    size_t literalStart = 0;
    auto flushLiteral = [&](size_t end) {
        if (end > literalStart) {
            Token lit;
            lit.raw = text.substr(literalStart, end - literalStart);
            tokens.push_back(lit);
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        Token t;
        if (text[i] != '<' || !ParseTag(text, i, t)) continue;
        flushLiteral(i);
        tokens.push_back(t);
        // Lands on the '>', and the loop's ++i then steps past it.
        i += t.raw.size() - 1;
        literalStart = i + 1;
    }
    flushLiteral(text.size());

    // Pass 2: pair openers with closers; a closer only matches the innermost open tag.
    std::vector<size_t> open;
    // A mismatched closer pops nothing, so an opener left open also blocks those around it: in
    // "<b><i>x</b>" the </b> meets <i>, and all three tags stay literal.
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (!t.isTag) continue;
        if (!t.closing) {
            open.push_back(i);
        } else if (!open.empty() && tokens[open.back()].kind == t.kind) {
            t.matched = tokens[open.back()].matched = true;
            open.pop_back();
        }
    }

    // Pass 3: runs under a style stack; unmatched tags are literal text.
    std::vector<TextRun> runs;
    // Entry 0 is the base style and is never popped: only matched closers pop, and the opener of
    // each has pushed an entry before it.
    std::vector<TextRun> styles{TextRun{}};
    styles[0].size = baseSize;
    auto append = [&](std::string_view s) {
        if (s.empty()) return;
        const TextRun& st = styles.back();
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // Colours are compared only when set. Tags around nothing leave no trace: "a<b></b>c"
            // gives the single run "ac".
            if (last.size == st.size && last.bold == st.bold && last.italic == st.italic && last.hasColor == st.hasColor &&
                (!st.hasColor || last.color == st.color)) {
                last.text += s;
                return;
            }
        }
        TextRun r = st;
        r.text = std::string(s);
        runs.push_back(std::move(r));
    };
    for (const Token& t : tokens) {
        if (!t.isTag || !t.matched) {
            append(t.raw);
            continue;
        }
        if (t.closing) {
            styles.pop_back();
            continue;
        }
        // A copy, so the inner tag inherits the rest of the style and push_back below may move the
        // stack freely.
        TextRun st = styles.back();
        st.text.clear();
        switch (t.kind) {
            case Kind::Size: st.size = t.size; break;
            case Kind::Bold: st.bold = true; break;
            case Kind::Italic: st.italic = true; break;
            case Kind::Color:
                st.hasColor = true;
                st.color = t.color;
                break;
        }
        styles.push_back(st);
    }
    return runs;
}

}  // namespace engine
