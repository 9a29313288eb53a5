#pragma once
// Line and cell splitting of CSV text in linear time.
//
// A separator splits the text only when an even number of double quotes follow it, up to the end
// of the text being split: a line feed outside quoted fields ends a line, a comma outside them
// ends a cell. Unbalanced quotes follow the same rule (a lone quote keeps the separators before
// it together). Every piece is kept, empty ones too: "a\n" gives "a" and "".
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

static_assert(std::endian::native == std::endian::little, "the word scans below number bytes from the low end");

namespace detail {
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t kQuotes = 0x2222222222222222ull;
// The high bit of every byte of w that equals the pattern's byte (exact: no carry crosses bytes).
inline uint64_t BytesEqual(uint64_t w, uint64_t pattern) {
    uint64_t x = w ^ pattern;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}
inline uint64_t Load8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
}  // namespace detail

// Number of double quotes in [p, end), eight bytes at a time.
inline size_t CountQuotes(const char* p, const char* end) {
    size_t n = 0;
    // Each quote byte leaves a 1 in its byte; the multiply adds the eight bytes into the top one.
    for (; end - p >= 8; p += 8)
        n += size_t(((detail::BytesEqual(detail::Load8(p), detail::kQuotes) >> 7) * 0x0101010101010101ull) >> 56);
    for (; p < end; ++p) n += *p == '"';
    return n;
}

// The split with the parity of the text's quotes already known (oddAhead: an odd number in all of
// text). Calls emit(piece, pieceOdd) with the parity of the quotes inside each piece, so that a
// piece can be split again without counting.
template <class Emit>
void SplitKnownParity(std::string_view text, char separator, bool oddAhead, Emit&& emit) {
    const char* data = text.data();
    const size_t n = text.size();
    size_t start = 0;
    bool pieceOdd = false;
    auto visit = [&](size_t i) {  // a quote or a separator at i
        if (data[i] == '"') {
            oddAhead = !oddAhead;
            pieceOdd = !pieceOdd;
        } else if (!oddAhead) {
            emit(text.substr(start, i - start), pieceOdd);
            start = i + 1;
            pieceOdd = false;
        }
    };
    const uint64_t separators = 0x0101010101010101ull * uint8_t(separator);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w = detail::Load8(data + i);
        for (uint64_t m = detail::BytesEqual(w, detail::kQuotes) | detail::BytesEqual(w, separators); m; m &= m - 1)
            visit(i + size_t(std::countr_zero(m) >> 3));
    }
    for (; i < n; ++i)
        if (data[i] == '"' || data[i] == separator) visit(i);
    emit(text.substr(start), pieceOdd);
}

// Calls emit(piece) for each piece of text between separators that split (see above).
template <class Emit>
void SplitOutsideQuotes(std::string_view text, char separator, Emit&& emit) {
    bool odd = CountQuotes(text.data(), text.data() + text.size()) & 1;
    SplitKnownParity(text, separator, odd, [&](std::string_view piece, bool) { emit(piece); });
}

// The lines of a text (split at line feeds outside quoted fields). Views into text.
std::vector<std::string_view> SplitLines(std::string_view text);
// The cells of a line (split at commas outside quoted fields). Views into line.
std::vector<std::string_view> SplitCells(std::string_view line);
// The same into a reused vector; lineOdd, when known, is the parity of the line's quotes.
void SplitCells(std::string_view line, std::vector<std::string_view>& cells);
void SplitCells(std::string_view line, bool lineOdd, std::vector<std::string_view>& cells);
// Calls emit(line, lineOdd) for each line of the text.
template <class Emit>
void ForEachLine(std::string_view text, Emit&& emit) {
    SplitKnownParity(text, '\n', CountQuotes(text.data(), text.data() + text.size()) & 1, emit);
}

// The cell without the characters '"', '[', ']' and '\' at either end; inner ones stay.
std::string_view TrimCell(std::string_view cell);

// Removes every carriage return from the text.
void RemoveCarriageReturns(std::string& text);

}  // namespace csv
