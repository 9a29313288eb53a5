/*
 * Tests table loading across engine frames: a routine started on a host component looks up a path,
 * and its callback receives the table once the engine has been stepped. The fixture writes a small
 * data folder and points the application at it, and its tests then follow paths through load,
 * callback and cache, including a table that does not exist. GetCsvSheet serves to look into the
 * cache after a load. The last test runs the shipped sandbox scene on the source tree's assets
 * instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestDir.h"
#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Application.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/data/CSVLoader.h"
#include "game/data/LoadCsvExample.h"

using namespace engine;

namespace {

// Adds nothing to Component; it gives the tests something to start routines on.
class Host : public Component {};

// A data folder with a compact cache (and a CSV beside it that must not be read), a CSV resource,
// a header-only table and a CSV file outside the resources.
class TableLoading : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetDataPath(dir.path());
        // Ann's ≈ cell repeats the value above it, so her Speed is expected to read 3.
        dir.Write("Resources/Data/UnitsBinary.bytes", "Name\u2551Speed\u2588Bob\u25513\u2551\u2588Ann\u2551\u2248\u2551\u2588");
        dir.Write("Resources/Data/Units.csv", "Name,Speed\nWrong,0\n");
        dir.Write("Resources/Tables/Arenas.csv", "Name,Size\r\nMeadow,40\r\n\"Dunes, east\",\"[60]\"\r\n");
        dir.Write("Resources/Tables/HeaderOnly.txt", "A,B\r\n");
        // Write returns the path of the new file, which then serves as both the load path and the
        // cache key.
        csvFile = dir.Write("loose/Waves.csv", "Wave,Count\n1,5\n");
        host = SceneObject::Create("host")->AddComponent<Host>();
    }

    struct Calls {
        int count = 0;
        CsvTable table;
    };
    // Starts a load; the returned record fills in when it calls back.
    std::shared_ptr<Calls> Load(const std::string& path) {
        // The callback holds its own shared pointer, so the record outlives the test's copy for as
        // long as the callback exists.
        auto calls = std::make_shared<Calls>();
        host->StartRoutine(CSVLoader::LoadMultipleAsync(path, [calls](const CsvTable& t) {
            ++calls->count;
            calls->table = t;
        }));
        return calls;
    }

    // Members are destroyed in reverse order, so the engine goes before the folder that its data
    // path names.
    TestDir dir;
    std::string csvFile;
    Engine eng;
    Host* host = nullptr;
};

TEST_F(TableLoading, EachSourceLoadsInALaterFrameAndIsCached) {
    struct Case {
        std::string path;
        std::vector<std::vector<std::string>> values;  // per row, in key order
        const char* why;
    } cases[] = {
        {"Data/Units", {{"Bob", "3"}, {"Ann", "3"}}, "the compact cache wins over a CSV resource"},
        {"Tables/Arenas", {{"Meadow", "40"}, {"Dunes, east", "60"}}, "a CSV resource"},
        {csvFile, {{"1", "5"}}, "a CSV file at the path itself"},
        {"Tables/HeaderOnly", {}, "a header-only table is an empty one, cached"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto calls = Load(c.path);
        // A path that is not cached yet must not call back inside StartRoutine; three steps are
        // then enough for the load to finish.
        EXPECT_EQ(calls->count, 0) << c.why;
        for (int i = 0; i < 3; ++i) eng.Step(1.f / 60);
        ASSERT_EQ(calls->count, 1) << c.why;
        ASSERT_TRUE(calls->table) << c.why;
        std::vector<std::vector<std::string>> values;
        for (const CSVData& row : *calls->table) {
            values.emplace_back();
            for (size_t i = 0; i < row.size(); ++i) values.back().push_back(row.value(i));
        }
        EXPECT_EQ(values, c.values) << c.why;
        EXPECT_EQ(CSVLoader::GetCsvSheet(c.path), calls->table) << c.why;
        EXPECT_TRUE(log.lines().empty()) << c.why;
    }
}

TEST_F(TableLoading, ASecondRequestIsAnsweredAtOnceWithTheSameList) {
    auto first = Load("Tables/Arenas");
    for (int i = 0; i < 3; ++i) eng.Step(1.f / 60);
    ASSERT_EQ(first->count, 1);
    auto second = Load("Tables/Arenas");
    EXPECT_EQ(second->count, 1);  // inside StartRoutine, no frame needed
    EXPECT_EQ(second->table, first->table);
}

TEST_F(TableLoading, AMissingTableCallsBackEmptyAndIsNotCached) {
    LogCapture log;
    auto calls = Load("Tables/Nope");
    for (int i = 0; i < 3; ++i) eng.Step(1.f / 60);
    ASSERT_EQ(calls->count, 1);
    // The callback gets an empty table, not a null one, so it can walk the rows without a check;
    // GetCsvSheet returns null for the same path.
    ASSERT_TRUE(calls->table);
    EXPECT_TRUE(calls->table->empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Tables/Nope cannot be loaded.");
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);

    // Not cached: asking for it is an error naming the path, and a file that appears later loads.
    log.Clear();
    EXPECT_EQ(CSVLoader::GetCsvSheet("Tables/Nope"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Tables/Nope");
    dir.Write("Resources/Tables/Nope.csv", "A\nx\n");
    auto again = Load("Tables/Nope");
    for (int i = 0; i < 3; ++i) eng.Step(1.f / 60);
    ASSERT_TRUE(again->table);
    EXPECT_EQ(again->table->size(), 1u);
}

TEST_F(TableLoading, TheCallbackAlreadyFindsTheTableInTheCache) {
    bool found = false;
    host->StartRoutine(CSVLoader::LoadMultipleAsync("Data/Units", [&](const CsvTable& t) {
        // A cache miss logs an error, which this capture takes in; the comparison below is what
        // reports the miss.
        LogCapture quiet;
        found = CSVLoader::GetCsvSheet("Data/Units") == t;
    }));
    for (int i = 0; i < 3; ++i) eng.Step(1.f / 60);
    EXPECT_TRUE(found);
}

TEST_F(TableLoading, ExampleRaisesItsFlagsOnceEveryTableCalledBack) {
    LogCapture log;
    auto* example = SceneObject::Create("example")->AddComponent<LoadCsvExample>();
    // Start runs in the first step, so entries set after AddComponent are still in place before
    // it.
    example->csvEntries = {"Data/Units", "Tables/Arenas", "Tables/Nope"};
    eng.Step(1.f / 60);  // Start runs; the loads wait for their resources
    EXPECT_FALSE(example->loadingFinished);
    EXPECT_FALSE(example->csvLoaded);
    for (int i = 0; i < 3; ++i) eng.Step(1.f / 60);
    EXPECT_TRUE(example->loadingFinished);
    // The missing table counts too: it calls back with an empty table, so one bad entry does not
    // hold the flags back.
    EXPECT_TRUE(example->csvLoaded);
    EXPECT_EQ(log.Count(LogLevel::Error, "Tables/Nope cannot be loaded."), 1);

    // No entries: finished on its first frame.
    auto* none = SceneObject::Create("none")->AddComponent<LoadCsvExample>();
    eng.Step(1.f / 60);
    EXPECT_TRUE(none->loadingFinished);
}

// The shipped sandbox scene loads its two sample tables and shows their rows.
TEST(TablesSandboxScene, ShowsTheRowsOfBothSampleTables) {
    Engine eng;
    Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
    InstallEngineModules(eng);
    RegisterGameTypes();
    LogCapture log;
    eng.scenes().LoadScene("TablesSandbox");
    // The load result is read after one step of zero length, before any game time has passed.
    eng.Step(0);
    ASSERT_TRUE(eng.scenes().lastFailed().empty());
    for (int i = 0; i < 5; ++i) eng.Step(1.f / 60);
    auto* example = FindObjectOfType<LoadCsvExample>();
    ASSERT_TRUE(example);
    EXPECT_TRUE(example->loadingFinished);
    ASSERT_EQ(example->csvEntries.size(), 2u);
    for (const std::string& path : example->csvEntries) {
        CsvTable table = CSVLoader::GetCsvSheet(path);
        ASSERT_TRUE(table) << path;
        EXPECT_GE(table->size(), 4u) << path;
    }
    // Each table's first and last rows are on screen.
    std::string shown;
    // The texts are joined into one string, so a row is found whichever Text shows it, as long as
    // that Text holds the whole row.
    for (auto* text : FindObjectsOfType<Text>()) shown += text->text;
    for (const char* row : {"Dravik  |  9.5  |  240", "Tessa  |  8.5  |  200  |  6", "Dunes, east  |  60",
                            "Caldera  |  64  |  rock  |  18  |  ring of fire, hot"})
        EXPECT_NE(shown.find(row), std::string::npos) << row;
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, ""), 0);
}

}  // namespace
