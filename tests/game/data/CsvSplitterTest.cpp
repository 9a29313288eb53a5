/*
 * Tests the CSV splitter in two ways: fixed cases that spell out the quote and trim rules, and
 * 100,000 random texts whose lines and cells must equal those of a regular-expression oracle. The
 * random test takes three routes over each text: SplitLines with SplitCells per line, SplitCells
 * on the whole text, and the ForEachLine walk. The pieces are string views, so the text they were
 * cut from has to outlive them.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "RegexOracle.h"
#include "game/data/CsvSplitter.h"

namespace {

using Pieces = std::vector<std::string_view>;

std::string Shown(std::string_view s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    return out;
}

// In these cases a separator splits only where an even number of quotes follows it. In the
// unbalanced line case the first line feed has one quote after it and stays, while the second has
// none and splits.
TEST(CsvSplitter, LinesAndCellsAtSeparatorsOutsideQuotes) {
    struct Case {
        const char* text;
        Pieces lines;
        const char* why;
    } cases[] = {
        {"", {""}, "nothing is one empty line"},
        {"a\nb\n", {"a", "b", ""}, "a final line feed leaves an empty last line"},
        {"h\n\"x\ny\",z\nw", {"h", "\"x\ny\",z", "w"}, "a quoted line feed stays in its line"},
        {"a\nb\"\nc", {"a\nb\"", "c"}, "an unbalanced quote keeps the line feeds before it"},
        {"\"\n\"\"\n\"", {"\"\n\"\"\n\""}, "doubled quotes inside a quoted field"},
    };
    for (const Case& c : cases) EXPECT_EQ(csv::SplitLines(c.text), c.lines) << c.why;

    struct CellCase {
        const char* line;
        Pieces cells;
        const char* why;
    } cellCases[] = {
        {"", {""}, "an empty line is one empty cell"},
        {"a,,b,", {"a", "", "b", ""}, "empty cells are kept"},
        {"\"a,b\",c", {"\"a,b\"", "c"}, "a quoted comma stays in its cell"},
        {"a,b\",c", {"a,b\"", "c"}, "a lone quote keeps the commas before it"},
        {"\"x\"\"y,z\",w", {"\"x\"\"y,z\"", "w"}, "an escaped quote inside a quoted cell"},
    };
    for (const CellCase& c : cellCases) EXPECT_EQ(csv::SplitCells(c.line), c.cells) << c.why;
}

// Trimming takes any mix of these characters from both ends and stops at the first other one: in
// the first case a quote and a bracket go from each end, and the a and b shield the backslash
// between them.
TEST(CsvSplitter, TrimRemovesQuotesBracketsAndBackslashesAtTheEndsOnly) {
    struct Case {
        const char* cell;
        const char* trimmed;
    } cases[] = {
        {"\"[a\\b]\"", "a\\b"},       // inner backslash stays
        {"\\\"x \"y\" z\"]", "x \"y\" z"},  // inner quotes stay
        {" a ", " a "},               // spaces are not trimmed
        {"\"\"[]\\", ""},             // all trimmed characters
        {"a[b]c", "a[b]c"},
    };
    for (const Case& c : cases) EXPECT_EQ(csv::TrimCell(c.cell), c.trimmed) << c.cell;
}

// Short texts of the characters that matter: random (mostly unbalanced), well-formed CSV with
// quoted fields, and well-formed CSV with one character changed.
std::string RandomText(std::mt19937_64& rng) {
    // Quote, comma and line feed stand twice, so each is drawn 2 times in 12, against 1 in 12 for
    // the others. The list has no terminating zero, so sizeof is the number of choices.
    static const char kChars[] = {'"', '"', ',', ',', '\n', '\n', '\r', 'a', 'b', ' ', '\\', '['};
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    std::string t;
    size_t mode = pick(3);
    if (mode == 0) {
        // Mostly short; now and then long enough for several eight-byte words.
        for (size_t n = pick(pick(10) ? 28 : 90); n > 0; --n) t += kChars[pick(sizeof kChars)];
        return t;
    }
    for (size_t fields = pick(9); fields > 0; --fields) {
        // This looks at the text, not the field count: while the leading fields are empty no
        // separator is added, so the text starts with one only if the change below puts it there.
        if (!t.empty()) t += pick(3) ? ',' : (pick(2) ? '\n' : '\r');
        if (pick(2)) {
            t += '"';
            for (size_t n = pick(5); n > 0; --n) {
                const char* inner[] = {"a", ",", "\n", "\r\n", "\"\"", "b"};
                t += inner[pick(6)];
            }
            t += '"';
        } else {
            for (size_t n = pick(4); n > 0; --n) t += "ab "[pick(3)];
        }
    }
    if (mode == 2 && !t.empty()) t[pick(t.size())] = kChars[pick(sizeof kChars)];
    return t;
}

TEST(CsvSplitter, MatchesTheRegularExpressionsOnRandomTexts) {
    RegexOracle oracle;
    std::mt19937_64 rng(20240611);
    constexpr int kTexts = 100'000;
    int withQuotedSplits = 0;
    for (int i = 0; i < kTexts; ++i) {
        std::string text = RandomText(rng);
        Pieces lines = csv::SplitLines(text);
        ASSERT_EQ(lines, oracle.SplitLines(text)) << "lines of \"" << Shown(text) << "\"";
        for (std::string_view line : lines)
            ASSERT_EQ(csv::SplitCells(line), oracle.SplitCells(line)) << "cells of \"" << Shown(line) << "\"";
        // The cell rule on the whole text, line feeds and all.
        ASSERT_EQ(csv::SplitCells(text), oracle.SplitCells(text)) << "cells of \"" << Shown(text) << "\"";
        // The loader's one-pass walk: lines with their quote parity handed to the cell split.
        size_t k = 0;
        std::vector<std::string_view> cells;
        csv::ForEachLine(text, [&](std::string_view line, bool lineOdd) {
            // Guards the index in the next check. A failed ASSERT in here leaves only the lambda,
            // not the test.
            ASSERT_LT(k, lines.size());
            ASSERT_EQ(line, lines[k++]);
            csv::SplitCells(line, lineOdd, cells);
            ASSERT_EQ(cells, oracle.SplitCells(line)) << "cells of \"" << Shown(line) << "\"";
        });
        ASSERT_EQ(k, lines.size());
        // Fewer lines than line feeds plus one means that a line feed was kept inside a line: the
        // quoted line feed case above has 3 line feeds but 3 lines, and 3 < 4.
        withQuotedSplits += lines.size() < size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    }
    // The texts really exercise quoted line feeds, not only plain ones.
    EXPECT_GT(withQuotedSplits, kTexts / 10);
}

}  // namespace
