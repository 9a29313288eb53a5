/*
 * Checks that progress survives as JSON text and that SaveManager keeps it in ldata.dat. The
 * SaveObject tests work on strings alone. The fixture tests point the persistent data path at
 * their own directory, drive the manager through GlobalCallbacks, the Engine's notifications or
 * direct calls, and then look at the disk, the log and the object. The path must be set before a
 * manager loads, which SetUp sees to.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "game/core/GlobalCallbacks.h"
#include "game/match/SaveManager.h"

using namespace engine;

namespace {

// Members are destroyed in reverse order, so the engine goes before the directory it may still
// write to. TearDown clears the callbacks because they are global and would otherwise outlast the
// test.
class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Application::SetPersistentDataPath(dir.path()); }
    void TearDown() override { GlobalCallbacks::UnregisterAll(); }
    SaveManager& Spawn() {
        SaveManager::SpawnInstance();
        return *SaveManager::instance();
    }
    // A missing file and an empty one may both come back as an empty string, so tests about
    // absence ask the file system instead.
    std::string File() {
        std::string t;
        ReadFile(dir.path() + "/ldata.dat", t);
        return t;
    }
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test:
    // ldata.dat.bad-1 counts, ldata.dat does not.
    int KeptAside() {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind("ldata.dat.bad-", 0) == 0) ++n;
        return n;
    }
    TestDir dir;
    Engine engine;
};

TEST(SaveObject, RoundTripKeepsKeyOrderAndElevenDigitTimestamps) {
    SaveObject s;
    s.testCounter = 3;
    s.levelCounter = 12;
    s.lbData = std::make_shared<FakeLeaderboardSaveObject>();
    // 63902345678 is far above 2147483647, the signed 32-bit limit, so narrowing it on the way to
    // text or back would change the digits.
    s.lbData->players.push_back({4, 17, FakeUserProfile::eCasual, 63902345678, 63902000001});
    std::string text = s.ToJson();
    EXPECT_EQ(text,
              R"({"testCounter":3,"levelCounter":12,"lbData":{"players":[{"id":4,"score":17,"profile":2,)"
              R"("lastPlayedTs":63902345678,"firstPlayedTs":63902000001}]}})");
    SaveObject back = SaveObject::FromJson(text);
    ASSERT_TRUE(back.lbData);
    EXPECT_EQ(back.lbData->players[0].lastPlayedTs, 63902345678);
    EXPECT_EQ(back.lbData->players[0].profile, FakeUserProfile::eCasual);
    // Writing the parsed object again also covers the fields not compared one by one, such as id
    // and score.
    EXPECT_EQ(back.ToJson(), text);
}

TEST(SaveObject, MissingKeysAndEmptyLeaderboardForms) {
    struct Case {
        const char* text;
        int test, level;
        // An absent or null lbData leaves the pointer null, whereas {} creates a leaderboard with
        // no players.
        bool hasLb;
        size_t players;
    } cases[] = {
        {R"({"levelCounter":5})", 0, 5, false, 0},
        {R"({"testCounter":1,"levelCounter":2,"lbData":null})", 1, 2, false, 0},
        {R"({"lbData":{}})", 0, 0, true, 0},
        {R"({"lbData":{"players":[]}})", 0, 0, true, 0},
        {R"({"future":"key","levelCounter":1})", 0, 1, false, 0},  // unknown keys are ignored
        {R"({"lbData":{"players":[{"id":1}]}})", 0, 0, true, 1},   // a sparse entry keeps defaults
    };
    for (auto& c : cases) {
        SaveObject s = SaveObject::FromJson(c.text);
        EXPECT_EQ(s.testCounter, c.test) << c.text;
        EXPECT_EQ(s.levelCounter, c.level) << c.text;
        EXPECT_EQ(bool(s.lbData), c.hasLb) << c.text;
        if (s.lbData) {
            EXPECT_EQ(s.lbData->players.size(), c.players) << c.text;
        }
    }
}

TEST_F(SaveManagerTest, FreshStartWritesNothingUntilAWin) {
    SaveManager& m = Spawn();
    EXPECT_EQ(m.saveObject.levelCounter, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/ldata.dat"));
    m.saveObject.testCounter++;
    GlobalCallbacks::LevelFinishedDlg.NotifyAction(false);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/ldata.dat"));  // a loss writes nothing
    GlobalCallbacks::LevelFinishedDlg.NotifyAction(true);
    // The win itself raises levelCounter from 0 to 1 before the save is written, and the
    // testCounter change that the loss left in memory goes out with it.
    EXPECT_EQ(File(), R"({"testCounter":1,"levelCounter":1,"lbData":null})");
}

TEST_F(SaveManagerTest, PauseAndQuitWriteResumeDoesNot) {
    SaveManager& m = Spawn();
    engine.NotifyPause(false);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/ldata.dat"));
    // Two different values tell the writes apart: a quit that wrote nothing would leave the 4 from
    // the pause.
    m.saveObject.levelCounter = 4;
    engine.NotifyPause(true);
    EXPECT_EQ(SaveObject::FromJson(File()).levelCounter, 4);
    m.saveObject.levelCounter = 5;
    engine.NotifyQuit();
    EXPECT_EQ(SaveObject::FromJson(File()).levelCounter, 5);
}

// Some rows are not JSON at all, others are valid JSON of the wrong shape. 99999999999 parses as a
// number but does not fit a 32-bit int.
TEST_F(SaveManagerTest, DamagedFileIsKeptAsideAndPlayStartsFresh) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"garbage", "\x01\x02 not json"},
        {"truncated", R"({"testCounter":3,"levelCoun)"},
        {"empty", ""},
        {"wrong type", R"({"levelCounter":"seven"})"},
        {"out of range", R"({"levelCounter":99999999999})"},
        {"not an object", "[1,2,3]"},
    };
    for (auto& c : cases) {
        // Emptied for each row, since the copy set aside by the row before would make KeptAside
        // return 2.
        for (auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(e.path());
        dir.Write("ldata.dat", c.text);
        LogCapture log;
        SaveManager m;  // LoadSave on its own, without the singleton
        m.LoadSave();
        EXPECT_EQ(m.saveObject.levelCounter, 0) << c.name;
        EXPECT_EQ(KeptAside(), 1) << c.name;
        EXPECT_TRUE(log.Has(LogLevel::Warning, "kept as")) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/ldata.dat")) << c.name;
    }
}

TEST_F(SaveManagerTest, FailedWriteIsLoggedWithPathAndReason) {
    // Spawned before the directory is created, so loading meets a missing file and only the save
    // meets the obstacle.
    SaveManager& m = Spawn();
    std::filesystem::create_directories(dir.path() + "/ldata.dat");  // a directory where the file should be
    LogCapture log;
    EXPECT_FALSE(m.ExecuteSave());
    EXPECT_TRUE(log.Has(LogLevel::Error, dir.path() + "/ldata.dat"));
}

TEST_F(SaveManagerTest, SecondSaveManagerInASceneIsDiscarded) {
    SaveManager& first = Spawn();
    first.saveObject.levelCounter = 9;
    LogCapture log;
    auto* dup = SceneObject::Create("dup")->AddComponent<SaveManager>();
    // The Ref can be asked whether the component still exists; the raw pointer must not be used
    // once the step has destroyed it.
    Ref<SaveManager> dupRef(dup);
    engine.Step(0.1f);
    EXPECT_FALSE(dupRef);
    EXPECT_EQ(SaveManager::instance(), &first);
    EXPECT_EQ(SaveManager::instance()->saveObject.levelCounter, 9);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "KelvaneSingleton awake with existing instance"));
}

}  // namespace
