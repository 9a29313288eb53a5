#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/CSVLoader.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

CSVData Row(std::initializer_list<std::pair<const char*, const char*>> entries) {
    CSVData row;
    for (auto [k, v] : entries) row.Set(k, v);
    return row;
}

// Counts Unicode characters of UTF-8 text.
size_t Characters(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(CompactCache, TheTwoRowExampleByteForByte) {
    std::vector<CSVData> rows = {Row({{"Name", "Bob"}, {"Speed", "3"}}), Row({{"Name", "Ann"}, {"Speed", "\u2248"}})};
    std::string text = CSVLoader::GetSaveString(rows);
    EXPECT_EQ(text, "Name\xE2\x95\x91Speed\xE2\x96\x88"
                    "Bob\xE2\x95\x91"
                    "3\xE2\x95\x91\xE2\x96\x88"
                    "Ann\xE2\x95\x91\xE2\x89\x88\xE2\x95\x91\xE2\x96\x88");
    EXPECT_EQ(Characters(text), 25u);

    std::vector<CSVData> back = CSVLoader::LoadFromBinary(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1]["Speed"], "3");  // the repeat is the row above's value
    EXPECT_EQ(back[1].GetKeys(), (std::vector<std::string>{"Name", "Speed"}));
}

TEST(CompactCache, ReaderResolvesRepeatsAgainstTheRowAboveInFileOrder) {
    // Repeats chain down; a "≈" on the first row has nothing above it and is its own value.
    std::string text = "A\u2551B\u2588\u2248\u2551x\u2551\u2588y\u2551\u2248\u2551\u2588\u2588z\u2551\u2248\u2551\u2588";
    std::vector<CSVData> rows = CSVLoader::LoadFromBinary(text);
    ASSERT_EQ(rows.size(), 3u);  // the empty line is skipped
    EXPECT_EQ(rows[0]["A"], "\u2248");
    EXPECT_EQ(rows[1]["B"], "x");
    EXPECT_EQ(rows[2]["B"], "x");
    EXPECT_EQ(rows[2]["A"], "z");
}

TEST(CompactCache, OddCachesKeepTheirSoundParts) {
    struct Case {
        const char* why;
        std::string text;
        std::vector<CSVData> rows;
        const char* error;  // part of the one error line, or null
    } cases[] = {
        {"a repeated column: the later one wins, one error line",
         "A\u2551B\u2551A\u2588" "1\u25512\u25513\u2551\u2588" "\u2248\u2551\u2248\u25514\u2551\u2588",
         {Row({{"A", "3"}, {"B", "2"}}), Row({{"A", "4"}, {"B", "2"}})}, "repeats the columns \"A\""},
        {"more cells than the header: extra cells ignored, one error line",
         "A\u2588" "1\u2551x\u2551y\u2551\u2588" "2\u2551\u2588",
         {Row({{"A", "1"}}), Row({{"A", "2"}})}, "line 2 (and maybe others) has more cells"},
        {"a short line lacks the missing columns; a repeat below it reads empty",
         "A\u2551B\u2588" "1\u25512\u2551\u2588" "3\u2588" "4\u2551\u2248\u2551\u2588",
         {Row({{"A", "1"}, {"B", "2"}}), Row({{"A", "3"}}), Row({{"A", "4"}, {"B", ""}})}, nullptr},
        {"an empty column name drops that column",
         "A\u2551\u2551C\u2588" "1\u25512\u25513\u2551\u2588", {Row({{"A", "1"}, {"C", "3"}})}, nullptr},
        {"not UTF-8: bad bytes read as U+FFFD, the rest kept",
         "A\u2588" "x\xff\xfey\u2551\u2588" "z\u2551\u2588", {Row({{"A", "x\uFFFD\uFFFDy"}}), Row({{"A", "z"}})},
         "is not UTF-8 text (from line 1): 2 malformed"},
        {"a byte-order mark is not part of the first name", "\xEF\xBB\xBF" "A\u2588" "1\u2551\u2588",
         {Row({{"A", "1"}})}, nullptr},
        {"nothing at all", "", {}, nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(CSVLoader::LoadFromBinary(c.text), c.rows) << c.why;
        if (c.error) {
            EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1) << c.why;
            EXPECT_EQ(log.lines().size(), 1u) << c.why;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.why;
        }
    }
}

TEST(CompactCache, WriterKeepsEveryColumnAndLeavesOutItsSeparators) {
    LogCapture log;
    // A first row lacking a column that later rows hold keeps that column.
    std::vector<CSVData> rows = {Row({{"A", "1"}}), Row({{"A", "2"}, {"B", "x"}})};
    EXPECT_EQ(CSVLoader::GetSaveString(rows), "A\u2551B\u2588" "1\u2551\u2551\u2588" "2\u2551x\u2551\u2588");
    EXPECT_TRUE(log.lines().empty());
    // Separators inside a value would split it: they are dropped, with one error line.
    rows = {Row({{"A", "a\u2551b\u2588c"}})};
    EXPECT_EQ(CSVLoader::GetSaveString(rows), "A\u2588" "abc\u2551\u2588");
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot hold the characters"), 1);
    EXPECT_EQ(CSVLoader::GetSaveString({}), "\u2588");
    // Nor can the file open with what a reader takes for a byte-order mark.
    rows = {Row({{"\uFEFFName", "x"}})};
    EXPECT_EQ(CSVLoader::GetSaveString(rows), "Name\u2588" "x\u2551\u2588");
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot start with U+FEFF"), 1);
}

TEST(CompactCache, RandomTablesSurviveWriteAndRead) {
    // Writer and reader agree: rows of the same columns, values from a small alphabet (repeats
    // and empties common), compressed like the importer does, read back as the plain values.
    std::mt19937_64 rng(7);
    const char* values[] = {"", "a", "b", "\u2551x", "long value", "NULL"};
    for (int t = 0; t < 300; ++t) {
        size_t nCols = 1 + rng() % 4, nRows = rng() % 6;
        std::vector<CSVData> plain, stored;
        for (size_t r = 0; r < nRows; ++r) {
            CSVData p, s;
            for (size_t c = 0; c < nCols; ++c) {
                std::string key = "c" + std::to_string(c);
                std::string v = values[rng() % 3 ? rng() % 3 : 4 + rng() % 2];
                bool repeat = r > 0 && !v.empty() && plain.back()[key] == v;
                p.Set(key, v);
                s.Set(key, repeat ? std::string(CSVLoader::RepeatString) : v);
            }
            plain.push_back(p);
            stored.push_back(s);
        }
        ASSERT_EQ(CSVLoader::LoadFromBinary(CSVLoader::GetSaveString(stored)), plain) << "table " << t;
    }
}

TEST(TextDump, RowsOfKeyValueLinesEachFollowedByTheRule) {
    std::vector<CSVData> rows = {Row({{"Name", "Bob"}, {"Speed", "3"}, {"Note", ""}}), Row({{"Name", "Ann"}, {"Speed", "\u2248"}})};
    std::string rule(68, '-');
    EXPECT_EQ(CSVLoader::GetTxtString(rows),
              "Name: Bob\n\tSpeed:3\n\tNote:NULL\n" + rule + "\nName: Ann\n\tSpeed:\u2248\n" + rule + "\n");
    EXPECT_EQ(CSVLoader::GetTxtString({CSVData()}), rule + "\n");
}

}  // namespace
