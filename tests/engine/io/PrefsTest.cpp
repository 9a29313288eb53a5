/*
 * Checks that preferences keep their values and kinds over a reload, that a damaged prefs.json
 * does not stop play, and that a file write replaces the whole file or leaves it alone. The
 * fixture points the persistent data path at its own directory before each test body, and
 * Prefs::Reload stands in for a restart.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"

using namespace engine;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Application::SetPersistentDataPath(dir.path()); }
    // Declared before the Engine, so it is destroyed after it and the directory outlives the
    // engine.
    TestDir dir;
    Engine eng;
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
    EXPECT_EQ(Prefs::GetInt("tos", 7), 7);
    Prefs::SetInt("tos", 1);
    Prefs::SetString("name", "Ana");
    Prefs::Reload();  // as a new app run would
    EXPECT_EQ(Prefs::GetInt("tos"), 1);
    EXPECT_EQ(Prefs::GetString("name"), "Ana");
    EXPECT_EQ(Prefs::GetInt("name", -1), -1);  // wrong kind reads as the default
    Prefs::DeleteKey("tos");
    EXPECT_FALSE(Prefs::HasKey("tos"));
}

TEST_F(PrefsTest, UnreadableFileIsKeptAsideAndPlayGoesOn) {
    dir.Write("prefs.json", "{not json");
    // Opened before the first read, since that read loads the file and logs the warning.
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("tos"), 0);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "could not be read"));
    int kept = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("prefs.json.bad-", 0) == 0) ++kept;
    EXPECT_EQ(kept, 1);
    Prefs::SetInt("tos", 1);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("tos"), 1);
}

TEST(WriteFileAtomic, ReplacesWholeFileAndReportsFailures) {
    TestDir dir;
    // Longer than the new text, so writing over it in place without truncating would leave a tail
    // and fail the comparison.
    std::string path = dir.Write("a/save.dat", "old contents that are longer");
    ASSERT_TRUE(WriteFileAtomic(path, "new"));
    std::string text;
    ASSERT_TRUE(ReadFile(path, text));
    EXPECT_EQ(text, "new");
    for (auto& e : std::filesystem::directory_iterator(dir.path() + "/a")) EXPECT_EQ(e.path().filename(), "save.dat");
    std::string reason;
    // A regular file stands where a directory is needed, so this cannot succeed.
    EXPECT_FALSE(WriteFileAtomic(path + "/inside-a-file", "x", &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(ReadFile(path, text));
    EXPECT_EQ(text, "new");  // the old file is untouched by the failed write
}

}  // namespace
