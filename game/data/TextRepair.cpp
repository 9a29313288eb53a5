#include "game/data/TextRepair.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace csv {
namespace {

// Length of the well-formed UTF-8 sequence at s[i]; when ill-formed, 0, and bad = the bytes of its
// maximal subpart (at least one).
size_t SequenceAt(std::string_view s, size_t i, size_t& bad) {
    auto byte = [&](size_t k) { return (unsigned char)s[k]; };
    unsigned char b = byte(i);
    if (b < 0x80) return 1;
    size_t need;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        if (b == 0xE0) lo = 0xA0;  // no overlong forms
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        bad = 1;
        return 0;
    }
    size_t k = 1;
    for (; k <= need && i + k < s.size(); ++k) {
        unsigned char c = byte(i + k);
        bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
        if (!ok) break;
    }
    if (k == need + 1) return need + 1;
    bad = k;
    return 0;
}

}  // namespace

TextRepair RepairText(std::string& text) {
    TextRepair r;
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
        r.hadBom = true;
    }
    std::string_view s = text;
    // Scan first: well-formed text (the usual case) is left untouched.
    size_t i = 0, bad = 0;
    while (i < s.size()) {
        // Eight ASCII bytes at a time.
        uint64_t word;
        if (i + 8 <= s.size() && (std::memcpy(&word, s.data() + i, 8), (word & 0x8080808080808080ull) == 0)) {
            i += 8;
            continue;
        }
        if ((unsigned char)s[i] < 0x80) {
            ++i;
            continue;
        }
        size_t n = SequenceAt(s, i, bad);
        if (n == 0) break;
        i += n;
    }
    if (i == s.size()) return r;

    std::string out(s.substr(0, i));
    out.reserve(s.size() + 16);
    r.firstBadLine = size_t(std::count(s.begin(), s.begin() + i, '\n')) + 1;
    while (i < s.size()) {
        size_t n = SequenceAt(s, i, bad);
        if (n) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out += "\xEF\xBF\xBD";
            ++r.badSequences;
            i += bad;
        }
    }
    text = std::move(out);
    return r;
}

}  // namespace csv
