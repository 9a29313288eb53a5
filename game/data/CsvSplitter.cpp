/*
 * Splits text into views after counting its quotes, copying no characters, so the pieces last only
 * as long as the text. RemoveCarriageReturns edits its string in place and must run before views
 * are taken.
 */
#include "game/data/CsvSplitter.h"

namespace csv {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    SplitOutsideQuotes(text, '\n', [&](std::string_view piece) { lines.push_back(piece); });
    return lines;
}

void SplitCells(std::string_view line, bool lineOdd, std::vector<std::string_view>& cells) {
    cells.clear();
    SplitKnownParity(line, ',', lineOdd, [&](std::string_view piece, bool) { cells.push_back(piece); });
}

void SplitCells(std::string_view line, std::vector<std::string_view>& cells) {
    // The low bit of the count is the parity: a,"b,c" holds two quotes, so only its first comma
    // splits.
    SplitCells(line, CountQuotes(line.data(), line.data() + line.size()) & 1, cells);
}

std::vector<std::string_view> SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    SplitCells(line, cells);
    return cells;
}

std::string_view TrimCell(std::string_view cell) {
    constexpr std::string_view kTrim = "\"[]\\";
    size_t first = cell.find_first_not_of(kTrim);
    // Empty or all trim characters; substr would throw on npos.
    if (first == std::string_view::npos) return {};
    size_t last = cell.find_last_not_of(kTrim);
    return cell.substr(first, last - first + 1);
}

void RemoveCarriageReturns(std::string& text) {
    char* data = text.data();
    char* end = data + text.size();
    char* out = static_cast<char*>(std::memchr(data, '\r', text.size()));
    if (!out) return;
    // Each run between carriage returns moves left over the gap; source and destination may
    // overlap, hence memmove.
    for (char* in = out + 1; in < end;) {
        char* next = static_cast<char*>(std::memchr(in, '\r', size_t(end - in)));
        if (!next) next = end;
        std::memmove(out, in, size_t(next - in));
        out += next - in;
        in = next + 1;
    }
    text.resize(size_t(out - data));
}

}  // namespace csv
