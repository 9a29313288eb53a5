/*
 * Runs the worksheet import command against a temporary data directory and checks its exit status,
 * printed paths, log lines and written files. The fixture feeds the command a string as its
 * standard input and collects its output in a stream. A last test, without the fixture, covers how
 * the command line turns into the options for this command.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "TestDir.h"
#include "app/ImportSheet.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

const std::string kSample = VORREL_SOURCE_DIR "/tests/game/data/LeaderStats.response.json";

// A failed read is reported with its path but does not stop the test, and whatever text was read
// is still returned.
std::string Read(const std::string& path) {
    std::string text;
    EXPECT_TRUE(engine::ReadFile(path, text)) << path;
    return text;
}

// SetUp runs once the members are built, so the engine exists before the data path is set. The
// directory is declared first and therefore outlives the engine.
struct ImportSheetCommand : ::testing::Test {
    void SetUp() override { engine::Application::SetDataPath(dir.path()); }
    int Run(const std::string& name, const std::string& file, const std::string& input = "") {
        std::istringstream in(input);
        // Drops the output of the previous run, so each check sees one run only.
        out.str("");
        return RunImportSheet(name, file, in, out);
    }
    TestDir dir;
    engine::Engine eng;  // the command runs in the engine main makes for it
    std::ostringstream out;
};

TEST_F(ImportSheetCommand, WritesTheShippedSampleCachesAndPrintsTheirPaths) {
    ASSERT_EQ(Run("LeaderStats", kSample), 0);
    std::string binary = dir.path() + "/Resources/Data/LeaderStatsBinary.bytes";
    std::string txt = dir.path() + "/Editor Default Resources/Data/LeaderStats.txt";
    EXPECT_EQ(out.str(), binary + "\n" + txt + "\n");
    // The sample scene's cache is what the command makes of the sample response.
    EXPECT_EQ(Read(binary), Read(VORREL_SOURCE_DIR "/assets/Resources/Data/LeaderStatsBinary.bytes"));
    EXPECT_EQ(Read(txt), Read(VORREL_SOURCE_DIR "/assets/Editor Default Resources/Data/LeaderStats.txt"));

    // "-" reads standard input.
    ASSERT_EQ(Run("Small", "-", R"({"values":[["A"],["1"]]})"), 0);
    // One header and one cell: "A" is closed by U+2588, the cell "1" by U+2551, and then its row
    // by U+2588.
    EXPECT_EQ(Read(dir.path() + "/Resources/Data/SmallBinary.bytes"), "A\u2588" "1\u2551\u2588");
}

// Status 2 goes with a bad name, file or response, status 1 with a proper response that has a
// header and no data. The case with '/' in its name uses the good sample file, so only the name
// can be the reason.
TEST_F(ImportSheetCommand, BadInputIsOneErrorLineAndWritesNothing) {
    struct Case {
        std::string name, file, input;
        int status;
        const char* line;
    } cases[] = {
        {"Units", "-", "{\"values\": [[\"a\"],", 2, "the response is not a worksheet"},
        {"Units", "-", "[]", 2, "it is not a JSON object"},
        {"../../etc/Units", kSample, "", 2, "cannot hold '/'"},
        {"Units", dir.path() + "/missing.json", "", 2, "cannot read"},
        {"Units", "-", R"({"values":[["Name","Speed"]]})", 1, "has no rows below its header"},
    };
    for (const Case& c : cases) {
        // A new capture per case, so the count of one belongs to this case alone.
        LogCapture log;
        EXPECT_EQ(Run(c.name, c.file, c.input), c.status) << c.line;
        ASSERT_EQ(log.lines().size(), 1u) << c.line;
        EXPECT_NE(log.lines()[0].text.find(c.line), std::string::npos) << log.lines()[0].text;
        EXPECT_EQ(out.str(), "") << c.line;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ImportSheetOptions, TakesANameAndAFile) {
    const char* args[] = {"vorrel", "--import-sheet", "Units", "-"};
    std::string error;
    auto o = ParseOptions(4, args, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->importSheet);
    EXPECT_EQ(o->sheetName, "Units");
    EXPECT_EQ(o->sheetFile, "-");
    // Passing a count of 3 hides the final "-" and leaves the file out.
    EXPECT_FALSE(ParseOptions(3, args, error));
    EXPECT_NE(error.find("--import-sheet needs a worksheet name and a response file"), std::string::npos);
}

}  // namespace
