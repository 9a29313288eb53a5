/*
 * Plays whole matches without a window and checks two things: that a seed fixes the outcome, and
 * that a run of several matches leaves the right save behind. For the first, Play boots the game,
 * steps a fixed number of frames and boils the units down to a hash and two counts. For the
 * second, the game runs until it asks to quit, and a second engine then reads the stored files.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "MainScene.h"
#include "TestDir.h"
#include "app/Game.h"
#include "app/MatchReport.h"
#include "game/core/GlobalCallbacks.h"
#include "game/match/SaveObject.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"
#include "engine/io/SceneLoader.h"
#include "game/units/SnakeRegular.h"
#include "game/units/SnakeLeader.h"

using namespace ZevurEzad::Units;

namespace {

// FNV-1a over the bytes of every unit's position and state.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    // Each byte is mixed into the running value, so the order of the calls counts as well as the
    // data.
    void Add(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
};

struct Outcome {
    uint64_t hash;
    size_t stickmen;
    size_t linked;
};

// One headless run of the main scene: the autopilot plays, the same frames every time.
Outcome Play(uint64_t seed, int level, int frames) {
    TestDir dir;
    engine::Engine eng;
    const Options options = MainSceneOptions(dir, level);
    EXPECT_TRUE(BootGame(eng, options, seed));
    for (int f = 0; f < frames; ++f) eng.Step(1.0f / 60.0f);

    Hash hash;
    Outcome out{};
    for (auto* leader : eng.FindObjectsOfType<SnakeLeader>()) {
        // Raw float bytes are hashed, so a difference in the last bit of one coordinate is enough
        // to change the result.
        glm::vec3 p = leader->transform().position();
        hash.Add(&p, sizeof p);
    }
    for (auto* s : eng.FindObjectsOfType<SnakeRegular>()) {
        glm::vec3 p = s->transform().position();
        int state = int(s->currentState);
        hash.Add(&p, sizeof p);
        hash.Add(&state, sizeof state);
        hash.Add(&s->currentHp, sizeof s->currentHp);
        ++out.stickmen;
        if (s->currentState == SnakeRegular::State::InSnake) ++out.linked;
    }
    out.hash = hash.h;
    return out;
}

TEST(Determinism, SameSeedSameMatchOtherSeedOtherMatch) {
    // 1500 frames at 1/60 s are 25 seconds of play. The counts checked below guard against two
    // equal hashes of a scene where nothing happened.
    Outcome a = Play(7, 2, 1500);
    Outcome b = Play(7, 2, 1500);
    Outcome c = Play(8, 2, 1500);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.stickmen, b.stickmen);
    EXPECT_NE(a.hash, c.hash);
    EXPECT_GT(a.stickmen, 5u) << "the spawner drops stickmen once the battle runs";
    EXPECT_GT(a.linked, 0u) << "the autopilot links some of them";
}

struct WinCounter {
    int wins = 0, losses = 0;
    // The conditional picks the counter itself, not a copy, so the increment lands in wins or
    // losses.
    void OnFinished(bool won) { ++(won ? wins : losses); }
};

TEST(Matches, FreshInstallPlaysThroughConsentAndSavesOneLevelPerWin) {
    TestDir dir;
    // Declared outside the block, like dir, so both outlive the engine whose callback points at
    // counter.
    WinCounter counter;
    {
        engine::Engine eng;
        engine::Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
        GlobalCallbacks::LevelFinishedDlg.Register({&counter, &WinCounter::OnFinished});
        Options options;
        options.headless = true;
        options.matches = 3;
        options.dataDir = dir.path();
        ASSERT_TRUE(BootGame(eng, options, 11));
        while (!eng.quitRequested && eng.frame() < 60 * 60 * 8) eng.Step(1.0f / 60.0f);
        eng.NotifyQuit();
        // The loop also ends after 60 * 60 * 8 = 28800 frames, eight minutes of game time.
        EXPECT_TRUE(eng.quitRequested) << "three matches end the run";
        EXPECT_EQ(MatchReport::reported(), 3);
    }
    EXPECT_EQ(counter.wins + counter.losses, 3);
    engine::Engine next;  // the next app run reads what this one stored
    engine::Application::SetPersistentDataPath(dir.path());
    EXPECT_EQ(engine::Prefs::GetInt("tos"), 1);
    std::string text;
    ASSERT_TRUE(engine::ReadFile(dir.path() + "/ldata.dat", text));
    SaveObject save = SaveObject::FromJson(text);
    // Losses do not advance the level: two wins and one loss store 2.
    EXPECT_EQ(save.levelCounter, counter.wins);
    EXPECT_EQ(save.testCounter, 1);
    ASSERT_TRUE(save.lbData) << "the leaderboard was opened after each match";
    EXPECT_EQ(save.lbData->players.size(), 19u);
}

}  // namespace
