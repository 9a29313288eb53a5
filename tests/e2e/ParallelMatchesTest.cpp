// Engines share nothing mutable: two matches played at once on two threads are, byte for byte,
// the matches each plays alone on one thread, and a balance run gives the same figures on any
// number of threads.
#include <gtest/gtest.h>

#include <thread>

#include "app/Balance.h"
#include "app/MatchRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace {

class ParallelMatches : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::muteStderr = true; }
    void TearDown() override { engine::Log::muteStderr = false; }
};

TEST_F(ParallelMatches, TwoThreadsAtOnceGiveTheSingleThreadMatchesByteForByte) {
    const MatchSetup a{.level = 2, .seed = 5, .trace = true}, b{.level = 3, .seed = 9, .trace = true};
    MatchRun aloneA = PlayMatch(a);
    MatchRun aloneB = PlayMatch(b);
    std::vector<MatchRun> together = PlayMatches({a, b}, 2);
    ASSERT_EQ(together.size(), 2u);
    for (const MatchRun* r : {&aloneA, &aloneB, &together[0], &together[1]}) {
        ASSERT_TRUE(r->finished) << r->error;
        EXPECT_GT(r->trace.size(), 100000u) << "every frame of the match is in the trace";
    }
    EXPECT_EQ(together[0].line, aloneA.line);
    EXPECT_EQ(together[1].line, aloneB.line);
    EXPECT_TRUE(together[0].trace == aloneA.trace) << "first match differs when played beside another";
    EXPECT_TRUE(together[1].trace == aloneB.trace) << "second match differs when played beside another";
    EXPECT_NE(aloneA.trace, aloneB.trace);
}

// Headless frames skip the UI's layout and the HUD's markers and labels, which nothing reads:
// matches of several levels and seeds are byte for byte those of runs that do that work.
TEST_F(ParallelMatches, SkippingUnseenUiWorkChangesNoMatch) {
    std::vector<MatchSetup> skip, work;
    for (auto [level, seed] : {std::pair{0, 3}, {2, 7}, {5, 1}, {5, 4}}) {
        skip.push_back({.level = level, .seed = uint64_t(seed), .trace = true});
        work.push_back({.level = level, .seed = uint64_t(seed), .trace = true, .headlessUi = true});
    }
    std::vector<MatchRun> skipped = PlayMatches(skip, 4), worked = PlayMatches(work, 4);
    for (size_t i = 0; i < skip.size(); ++i) {
        ASSERT_TRUE(skipped[i].finished) << skipped[i].error;
        ASSERT_TRUE(worked[i].finished) << worked[i].error;
        EXPECT_EQ(skipped[i].line, worked[i].line) << "level " << skip[i].level << " seed " << skip[i].seed;
        EXPECT_TRUE(skipped[i].trace == worked[i].trace) << "level " << skip[i].level << " seed " << skip[i].seed;
    }
}

// Each thread's engine has its own clocks, random source and objects, even while another engine
// steps on the next thread.
TEST(EngineContext, EachThreadHasItsOwnEngine) {
    engine::Engine main;
    engine::Random::InitState(1);
    engine::Time::timeScale = 0.5f;
    uint32_t otherDraw = 0;
    float otherScale = 0;
    std::thread other([&] {
        EXPECT_FALSE(engine::Engine::Exists()) << "a new thread starts without an engine";
        engine::Engine eng;
        engine::Random::InitState(1);
        otherDraw = engine::Random::NextUInt();
        otherScale = engine::Time::timeScale;
        eng.Step(0.1f);
    });
    other.join();
    EXPECT_EQ(engine::Random::NextUInt(), otherDraw) << "the same seed draws the same on both";
    EXPECT_EQ(otherScale, 1.0f);
    EXPECT_EQ(engine::Time::timeScale, 0.5f);
    EXPECT_EQ(engine::Time::time, 0.0);
    EXPECT_EQ(&engine::Engine::Get(), &main);
}

// The work handed out by thread and summed back by level: the same table on one and on three.
TEST(Balance, SameFiguresOnOneThreadAndOnThree) {
    engine::Log::muteStderr = true;
    auto one = RunBalance(1, 40, 1, 0.5f);
    auto three = RunBalance(1, 40, 3, 0.5f);
    engine::Log::muteStderr = false;
    ASSERT_GE(one.size(), 2u);
    ASSERT_EQ(one.size(), three.size());
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(BalanceLine(one[i]), BalanceLine(three[i]));
        EXPECT_EQ(one[i].matches, 1) << one[i].name;
        EXPECT_EQ(one[i].level, int(i));
    }
    EXPECT_EQ(one[0].name, "Level_01_Meadow");
}

TEST(Balance, WilsonIntervalAtTheEdgesAndInside) {
    struct Case {
        int wins, matches;
        double low, high;
    } cases[] = {
        {0, 0, 0, 1},             // nothing played: anything is possible
        {0, 10, 0, 0.2775},       // no win still allows some
        {10, 10, 0.7225, 1},      // all wins still allow a loss
        {50, 100, 0.4038, 0.5962},
        {80, 100, 0.7112, 0.8666},
    };
    for (const Case& c : cases) {
        double low, high;
        WilsonInterval(c.wins, c.matches, low, high);
        EXPECT_NEAR(low, c.low, 1e-4) << c.wins << "/" << c.matches;
        EXPECT_NEAR(high, c.high, 1e-4) << c.wins << "/" << c.matches;
    }
}

}  // namespace
