/*
 * Feeds CSV text straight to ParseCsv, with no files or frames, and checks the rows that come out
 * and the messages logged for a repeated header name or malformed UTF-8.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TableRows.h"
#include "engine/core/Log.h"
#include "game/data/CSVLoader.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Whether a line is skipped depends on its first cell before trimming: the line ,x is dropped, but
// "",y is kept and its A reads empty.
TEST(CsvText, RowsFromQuotedTrimmedAndOddLines) {
    struct Case {
        const char* why;
        const char* text;
        Rows rows;
    } cases[] = {
        {"quoted comma and line feed stay in their cell; cells trimmed, header not",
         "Name,\"Note\"\r\n\"Bob, Jr\",\"[two\nlines]\"\r\n", {{{"Name", "Bob, Jr"}, {"\"Note\"", "two\nlines"}}}},
        {"inner quotes, brackets and backslashes stay", "A\n\\\"a\"\"b[c]\\d\"]\n", {{{"A", "a\"\"b[c]\\d"}}}},
        {"a line whose first cell is empty is skipped; short lines lack the rest",
         "A,B\n,x\nq\n\"\",y\n", {{{"A", "q"}}, {{"A", ""}, {"B", "y"}}}},
        {"a later column of the same name wins, keeping the first place", "A,B,A\n1,2,3\n", {{{"A", "3"}, {"B", "2"}}}},
        {"cells past the header are ignored", "A\n1,2,3\n", {{{"A", "1"}}}},
        {"only a header: no rows", "A,B", {}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(Entries(CSVLoader::ParseCsv(c.text)), c.rows) << c.why;
    }
}

TEST(CsvText, RepeatedHeaderAndBadBytesAreReported) {
    LogCapture log;
    CSVLoader::ParseCsv("A,A\n1,2\n", "Tables/T");
    EXPECT_EQ(log.Count(LogLevel::Warning, "Tables/T repeats the columns \"A\""), 1);
    // 0xC3 opens a two-byte sequence that 0x28, a plain (, cannot continue, so one U+FFFD replaces
    // 0xC3 and the ( is kept.
    std::vector<CSVData> rows = CSVLoader::ParseCsv("\xEF\xBB\xBFName\nB\xC3\x28ob\n", "Tables/T");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["Name"], "B\uFFFD(ob");  // the byte-order mark is not part of the name
    EXPECT_EQ(log.Count(LogLevel::Error, "Tables/T is not UTF-8 text (from line 2)"), 1);
}

}  // namespace
