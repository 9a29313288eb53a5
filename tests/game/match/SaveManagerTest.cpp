/*
 * Checks the JSON text of SaveObject and the way SaveManager reads, writes and sets aside
 * ldata.dat. The plain tests turn objects into text and back without touching the disk. The
 * fixture tests point the persistent data path at a test directory, start a manager or call
 * LoadSave directly, and then look at the directory, the log and the counters. Saves are triggered
 * through the level callback, the engine's pause and quit notices or ExecuteSave. A damaged file
 * has to be in place before the load, because the load decides what is kept and what is renamed.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "TestDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "game/core/GlobalCallbacks.h"
#include "game/match/SaveManager.h"

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so the directory and the engine are not shared
// between tests. Members are destroyed in reverse order, so the engine goes first, while the
// directory object still exists.
class SaveManagerTest : public ::testing::Test {
protected:
    // Has to run before a manager exists, since the manager looks for ldata.dat under this path.
    void SetUp() override { Application::SetPersistentDataPath(dir.path()); }
    SaveManager& Spawn() {
        SaveManager::SpawnInstance();
        return *SaveManager::instance();
    }
    std::string File() {
        std::string t;
        ReadFile(dir.path() + "/ldata.dat", t);
        return t;
    }
    // Counts the damaged saves that were renamed. Searching with rfind from position 0 can match
    // only at the start of the name, so "ldata.dat.bad-1" counts and "ldata.dat" does not.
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
    // 63902345678 is above 4294967295, the largest 32-bit unsigned value, so a timestamp cut to 32
    // bits anywhere on the way would show up here.
    s.lbData->players.push_back({4, 17, FakeUserProfile::eCasual, 63902345678, 63902000001});
    std::string text = s.ToJson();
    EXPECT_EQ(text,
              R"({"testCounter":3,"levelCounter":12,"lbData":{"players":[{"id":4,"score":17,"profile":2,)"
              R"("lastPlayedTs":63902345678,"firstPlayedTs":63902000001}]}})");
    SaveObject back = SaveObject::FromJson(text);
    ASSERT_TRUE(back.lbData);
    EXPECT_EQ(back.lbData->players[0].lastPlayedTs, 63902345678);
    EXPECT_EQ(back.lbData->players[0].profile, FakeUserProfile::eCasual);
    // Writing the parsed object again must give the same bytes, so loading and saving an unchanged
    // game leaves the text alone.
    EXPECT_EQ(back.ToJson(), text);
}

// The text the save had when it was built as a JSON tree; the file's bytes must stay the same.
std::string TreeJson(const SaveObject& s) {
    using Json = nlohmann::ordered_json;
    // ordered_json keeps insertion order where the plain json type sorts its keys, so the order of
    // the assignments below is the key order of the text.
    Json root = Json::object();
    root["testCounter"] = s.testCounter;
    root["levelCounter"] = s.levelCounter;
    if (s.lbData) {
        Json players = Json::array();
        for (const FakeEntry& e : s.lbData->players) {
            Json o = Json::object();
            o["id"] = e.id;
            o["score"] = e.score;
            o["profile"] = int(e.profile);
            o["lastPlayedTs"] = e.lastPlayedTs;
            o["firstPlayedTs"] = e.firstPlayedTs;
            players.push_back(std::move(o));
        }
        // A braced list holding one pair that starts with a string becomes an object, so this
        // gives {"players":[...]} and not a nested array.
        root["lbData"] = Json{{"players", std::move(players)}};
    } else {
        // Without a board the key is still written, with null as its value.
        root["lbData"] = nullptr;
    }
    return root.dump();
}

TEST(SaveObject, WrittenTextMatchesTheTreeWriterByteForByte) {
    constexpr int32_t i32min = INT32_MIN, i32max = INT32_MAX;
    constexpr int64_t i64min = INT64_MIN, i64max = INT64_MAX;
    auto board = [](std::vector<FakeEntry> players) {
        auto b = std::make_shared<FakeLeaderboardSaveObject>();
        b->players = std::move(players);
        return b;
    };
    std::vector<FakeEntry> full;
    // Entry 0 holds the exact limits, entry 1 the minimum plus 1 and the maximum minus 1. Moving
    // inwards from both ends cannot overflow, and i % 4 runs through the profiles 0 to 3.
    for (int i = 0; i < FakeLeaderboardSaveObject::leaderboardCount - 1; ++i)
        full.push_back({i32min + i, i32max - i, FakeUserProfile(i % 4), i64min + i, i64max - i});
    struct Case {
        const char* what;
        int32_t test, level;
        std::shared_ptr<FakeLeaderboardSaveObject> lb;
    } cases[] = {
        {"fresh, no board", 0, 0, nullptr},
        {"negative and extreme counters", -1, i32max, nullptr},
        {"smallest counters", i32min, i32min, nullptr},
        {"empty board", 7, 0, board({})},
        {"zeros", 0, 0, board({{0, 0, FakeUserProfile(0), 0, 0}})},
        {"every profile, mixed signs", 10, -10, board({{1, -5, FakeUserProfile(1), -63902345678, 9},
                                                       {2, 5, FakeUserProfile(2), 63902345678, -9},
                                                       {3, 100000, FakeUserProfile(3), 1, -1}})},
        {"full board of extremes", i32max, i32max, board(full)},
    };
    std::string kept = std::string(300, 'x');  // longer text than some cases: replaced, not appended
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveObject s;
        s.testCounter = c.test;
        s.levelCounter = c.level;
        s.lbData = c.lb;
        std::string expected = TreeJson(s);
        EXPECT_EQ(s.ToJson(), expected);
        s.WriteJson(kept);
        EXPECT_EQ(kept, expected);
        // JsonBytesBound may be larger than the text but never smaller, because callers can
        // reserve by it. A missing board counts as zero players.
        EXPECT_LE(expected.size(), SaveObject::JsonBytesBound(c.lb ? c.lb->players.size() : 0));
    }
    // A buffer with room for the bound is written without growing.
    SaveObject s;
    s.testCounter = s.levelCounter = i32min;
    s.lbData = board(full);
    std::string buffer;
    buffer.reserve(SaveObject::JsonBytesBound(full.size()));
    // Taken after the reserve, which may itself move the storage. If WriteJson had to grow the
    // string, the text would land in another allocation and the pointers would differ.
    const char* storage = buffer.data();
    s.WriteJson(buffer);
    EXPECT_EQ(buffer.data(), storage);
    EXPECT_EQ(buffer, TreeJson(s));
}

TEST(SaveObject, MissingKeysAndEmptyLeaderboardForms) {
    struct Case {
        const char* text;
        int test, level;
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
        // Null and a missing key both mean no board, while {} gives a board that exists and has
        // zero players.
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
    // The loss before this did not raise levelCounter, so one win takes it from 0 to 1. The
    // testCounter raised in memory earlier reaches the disk with the same save.
    EXPECT_EQ(File(), R"({"testCounter":1,"levelCounter":1,"lbData":null})");
}

TEST_F(SaveManagerTest, PauseAndQuitWriteResumeDoesNot) {
    SaveManager& m = Spawn();
    engine.NotifyPause(false);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/ldata.dat"));
    m.saveObject.levelCounter = 4;
    engine.NotifyPause(true);
    EXPECT_EQ(SaveObject::FromJson(File()).levelCounter, 4);
    m.saveObject.levelCounter = 5;
    engine.NotifyQuit();
    EXPECT_EQ(SaveObject::FromJson(File()).levelCounter, 5);
}

TEST_F(SaveManagerTest, DamagedFileIsKeptAsideAndPlayStartsFresh) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"garbage", "\x01\x02 not json"},
        {"truncated", R"({"testCounter":3,"levelCoun)"},
        {"empty", ""},
        {"not an object", "[1,2,3]"},
        {"number beyond a double", R"({"levelCounter":1e400})"},
        {"deep nesting", std::string(100000, '[')},
    };
    for (auto& c : cases) {
        // Files set aside by an earlier row would otherwise be counted by KeptAside.
        for (auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(e.path());
        dir.Write("ldata.dat", c.text);
        LogCapture log;
        SaveManager m;  // LoadSave on its own, without the singleton
        m.LoadSave();
        EXPECT_EQ(m.saveObject.levelCounter, 0) << c.name;
        EXPECT_EQ(KeptAside(), 1) << c.name;
        EXPECT_TRUE(log.Has(LogLevel::Warning, "kept as")) << c.name;
        // The damaged file is moved and not copied, and loading does not put a fresh save in its
        // place.
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/ldata.dat")) << c.name;
    }
}

TEST(SaveObject, ThrowsOnlyItsFormatErrorAndOnlyWhenNothingCanBeKept) {
    // The last text, null, is valid JSON, but its root is not an object, so there is no part to
    // keep.
    for (std::string text : {std::string("1e400"), std::string(R"({"a":1e400})"), std::string("\xff\xfe"),
                             std::string(R"({"testCounter":1)"), std::string(5000, '{'), std::string("null")})
        EXPECT_THROW(SaveObject::FromJson(text), SaveFormatError) << text.substr(0, 40);
}

// One bad part costs that part only; the file is still kept aside and the sound parts are
// written back at once.
TEST_F(SaveManagerTest, DamagedPartKeepsTheSoundParts) {
    const std::string entry = R"({"id":1,"score":4,"profile":2,"lastPlayedTs":63902345678,"firstPlayedTs":0})";
    std::string full, over;
    // Joins 19 entries with commas, the largest board that is accepted. The text built next has
    // 20, and such a board is dropped whole instead of being cut to 19.
    for (int i = 0; i < 19; ++i) full += (i ? "," : "") + entry;
    over = full + "," + entry;
    struct Case {
        const char* name;
        std::string text;
        int test, level;
        bool board;  // the leaderboard survives
        bool aside;
    } cases[] = {
        {"bad profile", R"({"testCounter":3,"levelCounter":7,"lbData":{"players":[{"id":1,"profile":4}]}})", 3, 7, false, true},
        {"entry not an object", R"({"testCounter":3,"levelCounter":7,"lbData":{"players":[5]}})", 3, 7, false, true},
        {"board not an object", R"({"testCounter":3,"levelCounter":7,"lbData":"x"})", 3, 7, false, true},
        {"board over 19 players", R"({"testCounter":3,"levelCounter":7,"lbData":{"players":[)" + over + "]}}", 3, 7, false, true},
        {"counter of another type", R"({"testCounter":"x","levelCounter":7,"lbData":{"players":[)" + entry + "]}}", 0, 7, true, true},
        {"counter out of range", R"({"testCounter":3,"levelCounter":99999999999})", 3, 0, false, true},
        {"fraction", R"({"testCounter":3,"levelCounter":7.5})", 3, 0, false, true},
        // Sound data, not damage: the integer 5 written as 5.0, a full board.
        {"integral float", R"({"testCounter":3,"levelCounter":5.0})", 3, 5, false, false},
        {"full board", R"({"testCounter":3,"levelCounter":7,"lbData":{"players":[)" + full + "]}}", 3, 7, true, false},
    };
    for (auto& c : cases) {
        for (auto& e : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(e.path());
        dir.Write("ldata.dat", c.text);
        LogCapture log;
        SaveManager m;
        m.LoadSave();
        // A counter that cannot be used falls back to 0 without touching its neighbour:
        // 99999999999 does not fit 32 bits, so levelCounter becomes 0 while testCounter stays 3.
        EXPECT_EQ(m.saveObject.testCounter, c.test) << c.name;
        EXPECT_EQ(m.saveObject.levelCounter, c.level) << c.name;
        EXPECT_EQ(m.saveObject.lbData && !m.saveObject.lbData->players.empty(), c.board) << c.name;
        EXPECT_EQ(KeptAside(), c.aside ? 1 : 0) << c.name;
        EXPECT_EQ(log.Has(LogLevel::Warning, "partly damaged"), c.aside) << c.name;
        // No save was requested in this test, so a file found here was written by LoadSave itself
        // after the damaged one was moved away.
        if (c.aside) {
            SaveObject written = SaveObject::FromJson(File());
            EXPECT_EQ(written.testCounter, c.test) << c.name;
            EXPECT_EQ(written.levelCounter, c.level) << c.name;
        }
    }
}

TEST_F(SaveManagerTest, LevelCounterStopsAtItsLargestValue) {
    // Written before Spawn, because the manager loads the save while it starts and the test does
    // not call LoadSave.
    dir.Write("ldata.dat", R"({"testCounter":1,"levelCounter":2147483647,"lbData":null})");
    Spawn();
    GlobalCallbacks::LevelFinishedDlg.NotifyAction(true);
    EXPECT_EQ(SaveObject::FromJson(File()).levelCounter, 2147483647);  // not -2147483648, the first level
}

TEST_F(SaveManagerTest, FifoUnderTheSaveNameDoesNotStallStartUp) {
    std::string path = dir.path() + "/ldata.dat";
    // Opening a FIFO for reading normally waits until some process opens it for writing, which
    // nobody does here.
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // If the read blocks on the FIFO, a writer opened after a while lets it go: the test then
    // fails instead of hanging.
    std::atomic<bool> loaded{false}, unblocked{false};
    std::thread rescue([&] {
        // Polls for about two seconds, 200 times 10 ms, and ends early once the load has returned.
        for (int i = 0; i < 200 && !loaded; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (loaded) return;
        unblocked = true;
        // With O_NONBLOCK this open fails at once when no reader is waiting, so the rescue thread
        // cannot hang either.
        int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    });
    LogCapture log;
    SaveManager m;
    m.LoadSave();
    // Set before the join, so the thread leaves its loop at the next poll instead of using up the
    // two seconds.
    loaded = true;
    rescue.join();
    EXPECT_FALSE(unblocked);
    EXPECT_EQ(m.saveObject.levelCounter, 0);
    EXPECT_EQ(KeptAside(), 1);
    // Works because the FIFO was renamed during the load, which leaves the name free for a regular
    // file.
    EXPECT_TRUE(m.ExecuteSave());
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST_F(SaveManagerTest, FailedWriteIsLoggedWithPathAndReason) {
    SaveManager& m = Spawn();
    // Made after Spawn, so that the load at start-up does not meet the directory and only the
    // write fails.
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
    // The Ref turns false once the component is destroyed, while the raw pointer would dangle
    // after the step below.
    Ref<SaveManager> dupRef(dup);
    engine.Step(0.1f);
    EXPECT_FALSE(dupRef);
    EXPECT_EQ(SaveManager::instance(), &first);
    EXPECT_EQ(SaveManager::instance()->saveObject.levelCounter, 9);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "KelvaneSingleton awake with existing instance"));
}

}  // namespace
