/*
 * Feeds worksheet responses to CSVLoader and checks the rows, files and log lines that come out.
 * The first tests call ConvertWorksheet, which gives rows in memory, and compare them through
 * Entries. The later ones call ParseWebRequestResponse, which also writes two cache files below
 * the data path, here a TestDir. In stored rows the sign ≈ stands for a value equal to the one
 * above it, and LoadFromBinary puts the value back. A LogCapture has to exist before the call
 * whose log lines it checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestDir.h"
#include "TableRows.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "game/data/CSVLoader.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Pastes values into the response as it stands, so it must be valid JSON by itself. The range says
// Units whatever the name is.
SheetConversion Convert(const std::string& values, const std::string& name = "Units") {
    return CSVLoader::ConvertWorksheet({name, R"({"range":"Units!A1:Z99","majorDimension":"ROWS","values":)" + values + "}"});
}

std::string Read(const std::string& path) {
    std::string text;
    // A failed read is recorded with its path, and the test goes on with whatever text holds.
    EXPECT_TRUE(engine::ReadFile(path, text)) << path;
    return text;
}

TEST(SheetImport, RowsFromTheSheetWithRepeatsCompressed) {
    struct Case {
        const char* why;
        const char* values;
        Rows stored;
    } cases[] = {
        {"the two-row example", R"([["Name","Speed"],["Bob","3"],["Ann","3"]])",
         {{{"Name", "Bob"}, {"Speed", "3"}}, {{"Name", "Ann"}, {"Speed", "\u2248"}}}},
        {"the first data row is never compressed, later ones chain", R"([["Speed"],["Speed"],["Speed"],["Speed"]])",
         {{{"Speed", "Speed"}}, {{"Speed", "\u2248"}}, {{"Speed", "\u2248"}}}},
        {"starred columns are left out; an empty header cell ends the columns",
         R"([["Id","*Comment","Hp","","Extra"],["1","note","10","z","e"]])", {{{"Id", "1"}, {"Hp", "10"}}}},
        {"cells and header lose quotes, brackets and backslashes at their ends",
         R"([["\"Name\""],["[x]"],["a\\"],["\"q\" r\""]])", {{{"Name", "x"}}, {{"Name", "a"}}, {{"Name", "q\" r"}}}},
        {"an empty row is skipped; a first cell of \"\" or NULL ends the table",
         R"([["A"],["1"],[],["2"],["","3"],["4"]])", {{{"A", "1"}}, {{"A", "2"}}}},
        {"NULL ends it too", R"([["A"],["1"],["NULL","x"],["2"]])", {{{"A", "1"}}}},
        {"an empty value is never a repeat", R"([["A","B"],["1",""],["1",""]])",
         {{{"A", "1"}, {"B", ""}}, {{"A", "\u2248"}, {"B", ""}}}},
        {"a value is a repeat only of the row above as a reader rebuilds it (a short row lacks B)",
         R"([["A","B"],["1","2"],["1"],["1","2"]])", {{{"A", "1"}, {"B", "2"}}, {{"A", "\u2248"}}, {{"A", "\u2248"}, {"B", "2"}}}},
        {"numbers, booleans and null cells are their text", R"([["N","B","Z"],[3.50,true,null],[-7,false,"x"]])",
         {{{"N", "3.50"}, {"B", "true"}, {"Z", ""}}, {{"N", "-7"}, {"B", "false"}, {"Z", "x"}}}},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that the check for an empty log covers this case alone.
        LogCapture log;
        SheetConversion conv = Convert(c.values);
        EXPECT_EQ(conv.error, "") << c.why;
        EXPECT_TRUE(conv.hasRows) << c.why;
        EXPECT_EQ(Entries(conv.rows), c.stored) << c.why;
        // Left-out columns, skipped rows and an early end of the table are normal input and log
        // nothing.
        EXPECT_TRUE(log.lines().empty()) << c.why;
    }
}

TEST(SheetImport, RepeatedHeaderIsReportedAndTheLaterColumnWins) {
    LogCapture log;
    // The second A and B columns win, so the first data row stores y and r, not p and q. The first
    // B column holds q twice, but the winning one goes from r to s, so B is not stored as a
    // repeat; C is.
    SheetConversion conv = Convert(R"([["A","B","A","B","C"],["p","q","y","r","1"],["x","q","x","s","1"]])");
    EXPECT_EQ(log.Count(LogLevel::Error, "Duplicate columns found in sheet: A, B"), 1);
    EXPECT_EQ(Entries(conv.rows), (Rows{{{"A", "y"}, {"B", "r"}, {"C", "1"}}, {{"A", "x"}, {"B", "s"}, {"C", "\u2248"}}}));
    // What is written reads back as the sheet's own values.
    std::vector<CSVData> back = CSVLoader::LoadFromBinary(CSVLoader::GetSaveString(conv.rows));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1]["A"], "x");
    // Stored as ≈ in this row, read back as the 1 above it.
    EXPECT_EQ(back[1]["C"], "1");
}

TEST(SheetImport, ALiteralRepeatSignIsReported) {
    LogCapture log;
    SheetConversion conv = Convert(R"([["A"],["\u2248"],["x"],["\u2248"]])");
    EXPECT_EQ(conv.rows.size(), 3u);
    EXPECT_EQ(log.Count(LogLevel::Error, "Sheet Units: 1 cells (the first in row 4) hold just \"\u2248\""), 1);
}

TEST(SheetImport, MalformedResponsesAndUnsafeNamesWriteNothing) {
    struct Case {
        const char* why;
        std::string name;
        std::string text;
        // A part of the expected message is enough. The name cases carry a plain {} as text, so
        // that the error has to come from the name.
        const char* error;
    } cases[] = {
        {"not JSON", "Units", "{\"values\": [[\"a\"]", "the response is not a worksheet: parse error"},
        {"trailing text", "Units", "{} x", "parse error"},
        {"not an object", "Units", "[[\"a\"],[\"b\"]]", "it is not a JSON object"},
        {"values not an array", "Units", "{\"values\": \"a,b\"}", "its \"values\" member is not an array"},
        {"values an object", "Units", "{\"values\": {}}", "its \"values\" member is not an array"},
        {"a row not an array", "Units", "{\"values\": [[\"a\"], \"b\"]}", "row 2 of \"values\" is not an array"},
        {"a cell an array", "Units", "{\"values\": [[\"a\", [\"b\"]]]}", "cell 2 of row 1 of \"values\" is not a text"},
        {"a cell an object", "Units", "{\"values\": [[{}]]}", "cell 1 of row 1 of \"values\" is not a text"},
        {"nested far too deep", "Units", "{\"x\":" + std::string(100, '[') + std::string(100, ']') + "}", "nested too deeply"},
        {"not UTF-8", "Units", "{\"values\": [[\"a\xff\"],[\"b\"]]}", "parse error"},
        {"name: empty", "", "{}", "the worksheet name is empty"},
        {"name: a path", "../Units", "{}", "cannot hold '/'"},
        {"name: a Windows path", "a\\b", "{}", "cannot hold '/'"},
        {"name: dot dot", "..", "{}", "cannot hold \"..\""},
        {"name: a control character", "Un\nits", "{}", "control characters"},
        {"name: not UTF-8", "Un\xffits", "{}", "not UTF-8"},
        {"name: too long", std::string(201, 'a'), "{}", "longer than 200 bytes"},
    };
    TestDir dir;
    engine::Engine eng;
    engine::Application::SetDataPath(dir.path());
    for (const Case& c : cases) {
        LogCapture log;
        SheetImport result = CSVLoader::ParseWebRequestResponse({c.name, c.text});
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.why << ": " << result.error;
        EXPECT_TRUE(result.files.written.empty()) << c.why;
        EXPECT_EQ(log.Count(LogLevel::Error, "nothing written"), 1) << c.why;
    }
    // Not even an empty folder may be left behind by the refused responses.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(SheetImport, WritesBothCacheFilesUnderTheAssetsFolder) {
    TestDir dir;
    engine::Engine eng;
    engine::Application::SetDataPath(dir.path());
    std::string response = R"({"range":"Units!A1:B3","values":[["Name","Speed"],["Bob","3"],["Ann","3"]]})";
    SheetImport result = CSVLoader::ParseWebRequestResponse({"Units", response});
    std::string binary = dir.path() + "/Resources/Data/UnitsBinary.bytes";
    std::string txt = dir.path() + "/Editor Default Resources/Data/Units.txt";
    EXPECT_EQ(result.files.written, (std::vector<std::string>{binary, txt}));
    // Header names have ║ just between them, while a data cell has one after it, the last cell
    // included; █ ends every row. Ann's speed equals Bob's, so ≈ is stored.
    EXPECT_EQ(Read(binary), "Name\u2551Speed\u2588Bob\u25513\u2551\u2588Ann\u2551\u2248\u2551\u2588");
    std::string rule(68, '-');
    // The first column starts a row at the margin, the other follows on a line indented by a tab,
    // and 68 dashes close the row.
    EXPECT_EQ(Read(txt), "Name: Bob\n\tSpeed:3\n" + rule + "\nName: Ann\n\tSpeed:\u2248\n" + rule + "\n");

    // Fewer than two sheet rows: nothing to write, the old files stay.
    for (const char* values : {"", R"(,"values":null)", R"(,"values":[])", R"(,"values":[["Name","Speed"]])"}) {
        // The fragment brings its own comma, so the empty one gives an object with no values
        // member. The others are null, no rows, and a header without data.
        SheetImport none = CSVLoader::ParseWebRequestResponse({"Units", std::string("{\"range\":\"x\"") + values + "}"});
        EXPECT_EQ(none.error, "") << values;
        EXPECT_FALSE(none.hasRows) << values;
        EXPECT_TRUE(none.files.written.empty()) << values;
    }
    // 16 ASCII characters and nine signs of three UTF-8 bytes each make 43 bytes, the length of
    // the content checked above.
    EXPECT_EQ(Read(binary).size(), 43u);
}

TEST(SheetImport, AFailedWriteIsLoggedAndTheOtherFileStillTried) {
    TestDir dir;
    engine::Engine eng;
    // The folders cannot be made where a file stands.
    std::string blocker = dir.Write("Resources", "not a folder");
    engine::Application::SetDataPath(dir.path());
    LogCapture log;
    SheetImport result = CSVLoader::ParseWebRequestResponse({"Units", R"({"values":[["A"],["1"]]})"});
    // The plain file named Resources blocks the folder of the binary file alone; the text file
    // goes below another folder and must still be written.
    EXPECT_EQ(result.files.failed.size(), 1u);
    EXPECT_EQ(result.files.written, (std::vector<std::string>{dir.path() + "/Editor Default Resources/Data/Units.txt"}));
    // The failure is looked for at Info level, by the file's name.
    EXPECT_EQ(log.Count(LogLevel::Info, "UnitsBinary.bytes"), 1);
}

}  // namespace
