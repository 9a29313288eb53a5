/*
 * Drives the simulated leaderboard with timestamps relative to one fixed instant and with scripted
 * or engine-supplied draws. Simulate on an entry draws a pace first and then one value per game,
 * so the recorded ranges show how many games were played. The board tests go through
 * LoadLeaderboard, which fills an empty board from a name pool or keeps a stored one, then
 * simulates and sorts it. Calls without a scripted draw, and anything that pins the clock, need an
 * Engine to exist first.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/leaderboard/FakeLeaderboardSaveObject.h"
#include "game/leaderboard/TimerUtility.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Counted in seconds from year one, the scale of TimerUtility, and not in Unix time: taking away
// 62135596800 gives Unix second 1744403200.
constexpr int64_t kNow = 63'880'000'000;  // an instant in 2025
constexpr int64_t kDay = 86400;

// Hands out queued draws (the range's low end once they run out) and records the ranges asked for.
struct ScriptedDraws {
    std::deque<int> values;
    std::vector<std::pair<int, int>> ranges;
    FakeEntry::Draw draw() {
        // The returned function keeps a pointer to this object, so the object must stay in place
        // until Simulate has returned.
        return [this](int lo, int hi) {
            ranges.emplace_back(lo, hi);
            // For a game draw the low end is 1, which is below the scoring threshold of each
            // profile. A test that queues only the pace therefore leaves the score unchanged.
            if (values.empty()) return lo;
            int v = values.front();
            values.pop_front();
            return v;
        };
    }
    // Meaningful only after the pace was drawn: with no draws at all the result is -1, not 0.
    int gamesDrawn() const { return int(ranges.size()) - 1; }  // the first draw is the pace
};

// Both ages are seconds before kNow, and a negative age puts the timestamp in the future. A
// firstPlayedAgo of 0 does not mean now: it leaves firstPlayedTs at 0, the mark of a player who
// has not been simulated yet.
FakeEntry Entry(FakeUserProfile p, int64_t lastPlayedAgo, int64_t firstPlayedAgo = 0, int id = 7) {
    FakeEntry e;
    e.id = id;
    e.profile = p;
    e.lastPlayedTs = kNow - lastPlayedAgo;
    e.firstPlayedTs = firstPlayedAgo ? kNow - firstPlayedAgo : 0;
    return e;
}

// The names carry their JSON quotes, as the elements of a parsed pool do. Player ids are checked
// against the range 0 to n - 1 of this list.
std::vector<std::string> Pool(int n) {
    std::vector<std::string> pool;
    for (int i = 0; i < n; ++i) pool.push_back("\"Name" + std::to_string(i) + "\"");
    return pool;
}

class ClockTest : public ::testing::Test {
protected:
    // The eng member is constructed before SetUp runs, so the pin is set on a live engine.
    void SetUp() override { TimerUtility::OverrideCurrentTs(kNow); }
    engine::Engine eng;
};

// ---- One simulated player ------------------------------------------------------------------------

TEST(FakeEntrySimulate, EachProfileDrawsItsPaceAndScoresOnlyAboveItsThreshold) {
    struct Case {
        FakeUserProfile profile;
        int minGames, maxGames, threshold;
    } cases[] = {
        {FakeUserProfile::eCompetitiveHardCore, 5, 9, 30},
        {FakeUserProfile::eMediumCore, 3, 6, 50},
        {FakeUserProfile::eCasual, 1, 2, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.profile));
        // One day at the highest pace; game draws alternate just-at and just-above the threshold.
        ScriptedDraws s;
        s.values.push_back(c.maxGames);
        // Even games draw exactly the threshold and must not score; odd games draw one more and
        // must. With 9 games, those at 1, 3, 5 and 7 score, which is the 9 / 2 = 4 expected below.
        for (int i = 0; i < c.maxGames; ++i) s.values.push_back(i % 2 ? c.threshold + 1 : c.threshold);
        FakeEntry e = Entry(c.profile, kDay);
        e.Simulate(kNow, s.draw());
        // The upper end of a range is exclusive: a pace of 5 to 9 is asked for as (5, 10), and a
        // game draw of (1, 100) yields 1 to 99.
        ASSERT_EQ(s.ranges.front(), std::make_pair(c.minGames, c.maxGames + 1));
        EXPECT_EQ(s.gamesDrawn(), c.maxGames);
        for (size_t i = 1; i < s.ranges.size(); ++i) EXPECT_EQ(s.ranges[i], std::make_pair(1, 100));
        EXPECT_EQ(e.score, c.maxGames / 2);
        EXPECT_EQ(e.lastPlayedTs, kNow);
        EXPECT_EQ(e.firstPlayedTs, kNow);  // first simulation
    }
}

TEST(FakeEntrySimulate, CountsWholeGamesAndCarriesTheRestOfTheInterval) {
    struct Case {
        const char* what;
        FakeUserProfile profile;
        int64_t elapsed;
        int g;
        int games;
        int64_t advance;
    } cases[] = {
        {"casual, one day, pace 2", FakeUserProfile::eCasual, kDay, 2, 2, kDay},
        {"casual, one day, pace 1", FakeUserProfile::eCasual, kDay, 1, 1, kDay},
        {"medium, three days and a bit, pace 3", FakeUserProfile::eMediumCore, 3 * kDay + 100, 3, 9, 3 * kDay},
        // 4.9999 games: four are played and 17279 s wait for the next opening.
        {"hard-core, a second short of a day", FakeUserProfile::eCompetitiveHardCore, kDay - 1, 5, 4, 69120},
        {"casual, half a day at pace 1", FakeUserProfile::eCasual, kDay / 2, 1, 0, 0},
        {"no time at all", FakeUserProfile::eMediumCore, 0, 6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDraws s;
        s.values.push_back(c.g);
        // The games due are elapsed / 86400 * pace, cut to a whole number, and the clock advances
        // by that many games' worth of time. For 259300 s at pace 3 that is 9.003, so 9 games of
        // 28800 s each advance it by 259200 s and 100 s are carried over. Setting it straight to
        // now would lose that rest, and frequent openings would never add up to a game.
        FakeEntry e = Entry(c.profile, c.elapsed, /*firstPlayedAgo=*/10);  // recent: no profile step
        int64_t before = e.lastPlayedTs;
        LogCapture log;
        e.Simulate(kNow, s.draw());
        EXPECT_EQ(s.gamesDrawn(), c.games);
        EXPECT_EQ(e.lastPlayedTs - before, c.advance);
        EXPECT_EQ(e.score, 0);  // every scripted game draw is 1
        // A call logs a different line depending on whether any game was played; the elapsed time
        // appears only when none was.
        std::string line = c.games > 0 ? "Played game for user: 7" : "Elapsed: " + std::to_string(c.elapsed) + " for user: 7";
        EXPECT_TRUE(log.Has(LogLevel::Info, line));
        EXPECT_EQ(e.profile, c.profile);
    }
}

// The bounds are seven, five and three days since the first play, and the comparison is strict: a
// player exactly at the bound keeps the profile, and one second more moves it down one step.
TEST(FakeEntrySimulate, ProfileDecaysOnlyPastItsBound) {
    struct Case {
        FakeUserProfile from;
        int64_t sinceFirst;
        FakeUserProfile to;
    } cases[] = {
        {FakeUserProfile::eCompetitiveHardCore, 604800, FakeUserProfile::eCompetitiveHardCore},
        {FakeUserProfile::eCompetitiveHardCore, 604801, FakeUserProfile::eMediumCore},
        {FakeUserProfile::eMediumCore, 432000, FakeUserProfile::eMediumCore},
        {FakeUserProfile::eMediumCore, 432001, FakeUserProfile::eCasual},
        {FakeUserProfile::eCasual, 259200, FakeUserProfile::eCasual},
        {FakeUserProfile::eCasual, 259201, FakeUserProfile::eDropout},
    };
    for (const Case& c : cases) {
        // The last play is now, so no games are due and only the profile step can change the
        // entry.
        FakeEntry e = Entry(c.from, 0, c.sinceFirst);
        ScriptedDraws s;
        e.Simulate(kNow, s.draw());
        EXPECT_EQ(e.profile, c.to) << int(c.from) << " after " << c.sinceFirst << " s";
    }
}

TEST(FakeEntrySimulate, LongRunPlayerStepsDownOneProfilePerCallThenStopsForGood) {
    engine::Engine eng;  // draws from the engine's random source
    // Thirty days is past all three bounds at once, so this shows that a single call takes one
    // step and does not fall through to dropout.
    FakeEntry e = Entry(FakeUserProfile::eCompetitiveHardCore, 0, 30 * kDay);
    const FakeUserProfile expected[] = {FakeUserProfile::eMediumCore, FakeUserProfile::eCasual, FakeUserProfile::eDropout};
    for (FakeUserProfile p : expected) {
        e.Simulate(kNow);
        EXPECT_EQ(e.profile, p);
    }
    // A dropout draws nothing and changes nothing, however long it has been.
    FakeEntry before = e;
    ScriptedDraws s;
    e.Simulate(kNow + 400 * kDay, s.draw());
    // Even the pace draw is skipped, so a dropout does not shift the random sequence for the
    // players simulated after it.
    EXPECT_TRUE(s.ranges.empty());
    EXPECT_EQ(e.score, before.score);
    EXPECT_EQ(e.lastPlayedTs, before.lastPlayedTs);
    EXPECT_EQ(e.firstPlayedTs, before.firstPlayedTs);
}

TEST(FakeEntrySimulate, ClockGoingBackPlaysNothingAndMovesTheClockBackByWholeGames) {
    engine::Engine eng;  // draws from the engine's random source
    // The device clock is now a day and a half behind where this player was simulated to.
    FakeEntry e = Entry(FakeUserProfile::eCasual, -(kDay + kDay / 2), 2 * kDay);
    e.score = 5;
    int64_t before = e.lastPlayedTs;
    ScriptedDraws s;
    s.values.push_back(2);
    LogCapture log;
    e.Simulate(kNow, s.draw());
    EXPECT_EQ(s.gamesDrawn(), 0);
    EXPECT_EQ(e.score, 5);
    EXPECT_TRUE(log.Has(LogLevel::Info, "Elapsed: -129600 for user: 7"));
    // The entry started 129600 s ahead of kNow, so this step brings it exactly back to kNow. At
    // pace 2 a game is 43200 s, and -1.5 days give -3 games. The negative count moves the clock
    // but must not reach the score.
    EXPECT_EQ(e.lastPlayedTs, before - 129600);  // -3 games at pace 2
    EXPECT_EQ(e.profile, FakeUserProfile::eCasual);

    // First simulated after its first play time: no step before the bound is reached.
    FakeEntry late = Entry(FakeUserProfile::eCompetitiveHardCore, 0, -(700000));
    // The first play lies 700000 s in the future. That distance is larger than the 604800 s bound,
    // so a check that ignored the sign would demote the player.
    late.Simulate(kNow);
    EXPECT_EQ(late.profile, FakeUserProfile::eCompetitiveHardCore);
}

TEST(FakeEntrySimulate, DamagedTimestampsResyncWithoutPlaying) {
    // An unset time, both ends of the integer range, and a time about two centuries ahead.
    // Subtracting INT64_MIN from kNow would overflow, so such values have to be caught before the
    // elapsed time is used.
    const int64_t damaged[] = {0, INT64_MIN, INT64_MAX, kNow + 200 * 366 * kDay};
    for (int64_t last : damaged) {
        FakeEntry e;
        e.id = 3;
        e.profile = FakeUserProfile::eCompetitiveHardCore;
        e.lastPlayedTs = last;
        e.firstPlayedTs = INT64_MIN;  // must not overflow the decay check either
        LogCapture log;
        ScriptedDraws s;
        e.Simulate(kNow, s.draw());
        // Zero here also shows that the pace was still drawn, since no draw at all would give -1.
        EXPECT_EQ(s.gamesDrawn(), 0) << last;
        EXPECT_EQ(e.score, 0) << last;
        // The clock jumps straight to now instead of moving by whole games, so the next simulation
        // starts from a usable time.
        EXPECT_EQ(e.lastPlayedTs, kNow) << last;
        EXPECT_TRUE(log.Has(LogLevel::Warning, "Leaderboard entry 3")) << last;
    }
}

// ---- The board -----------------------------------------------------------------------------------

TEST(FakeLeaderboardSimulate, SimulatesEveryoneThenSortsHighestFirst) {
    engine::Engine eng;  // draws from the engine's random source
    FakeLeaderboardSaveObject board;
    // The middle player has a first play one second ago, which keeps it clear of the profile step.
    // The two dropouts are not simulated and keep the scores set below, so the order depends only
    // on what the middle player earns.
    board.players = {Entry(FakeUserProfile::eDropout, 0, 0, 1), Entry(FakeUserProfile::eCompetitiveHardCore, 10 * kDay, 1, 2),
                     Entry(FakeUserProfile::eDropout, 0, 0, 3)};
    board.players[0].score = 4;
    board.players[2].score = 9;
    board.Simulate(kNow);
    ASSERT_EQ(board.players.size(), 3u);
    for (size_t i = 1; i < board.players.size(); ++i) EXPECT_GE(board.players[i - 1].score, board.players[i].score);
    // Ten days at 5..9 games, 69 of 99 scoring: the hard-core player is far ahead.
    EXPECT_EQ(board.players[0].id, 2);
    EXPECT_GT(board.players[0].score, 9);

    // Ties keep their stored order, so the next simulation draws for them in the same order with any
    // standard library: nineteen dropouts in three score groups.
    FakeLeaderboardSaveObject tied;
    for (int i = 0; i < 19; ++i) tied.players.push_back(Entry(FakeUserProfile::eDropout, 0, 0, i));
    for (int i = 0; i < 19; ++i) tied.players[size_t(i)].score = i % 3;
    tied.Simulate(kNow);
    for (size_t i = 1; i < tied.players.size(); ++i) {
        const FakeEntry& a = tied.players[i - 1];
        const FakeEntry& b = tied.players[i];
        // Within one score the ids must rise: 2, 5, 8 up to 17 come first, then 1, 4 up to 16,
        // then 0, 3 up to 18.
        EXPECT_TRUE(a.score > b.score || (a.score == b.score && a.id < b.id)) << i;
    }

    FakeLeaderboardSaveObject empty;
    empty.Simulate(kNow);  // nothing to do, and no crash
    EXPECT_TRUE(empty.players.empty());
}

TEST_F(ClockTest, FirstOpeningCreatesNineteenDistinctPlayersAndSimulatesThem) {
    std::set<FakeUserProfile> seen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // Seeding before each board makes a failure repeatable, and several seeds are needed for
        // all four profiles to turn up.
        engine::Random::InitState(seed);
        FakeLeaderboardSaveObject board;
        LogCapture log;
        board.LoadLeaderboard(Pool(60));
        ASSERT_EQ(board.players.size(), 19u);
        std::set<int> ids;
        int playing = 0;
        for (const FakeEntry& e : board.players) {
            ids.insert(e.id);
            EXPECT_GE(e.id, 0);
            EXPECT_LT(e.id, 60);
            int64_t behind = kNow - e.lastPlayedTs;
            // A zero firstPlayedTs tells a player created as a dropout from one that was
            // simulated, because the first simulation fills that field.
            if (e.profile == FakeUserProfile::eDropout && e.firstPlayedTs == 0) {
                // Created as a dropout: never simulated, 6 to 24 hours back, one or two wins.
                EXPECT_GE(behind, 21600);
                EXPECT_LT(behind, 86400);
                EXPECT_GE(e.score, 1);
                EXPECT_LE(e.score, 2);
            } else {
                ++playing;
                EXPECT_EQ(e.firstPlayedTs, kNow);
                EXPECT_GE(behind, 0);
                EXPECT_LT(behind, 86400);
                EXPECT_LE(e.score, 8);  // under a day at no more than 9 games a day
            }
            seen.insert(e.profile);
        }
        EXPECT_EQ(ids.size(), 19u);
        // Each simulated player logs one line ending in its id, whether or not it played, and
        // dropouts log none, so the count shows that everyone else was simulated exactly once.
        EXPECT_EQ(log.Count(LogLevel::Info, "for user: "), playing);
        for (size_t i = 1; i < board.players.size(); ++i) EXPECT_GE(board.players[i - 1].score, board.players[i].score);
    }
    EXPECT_EQ(seen.size(), 4u);  // every profile is drawn
}

TEST_F(ClockTest, SecondOpeningSecondsLaterKeepsTheBoardAndPlaysOnlyTheCarriedRest) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        engine::Random::InitState(seed);
        FakeLeaderboardSaveObject board;
        board.LoadLeaderboard(Pool(60));
        // What each player carried over, and the most games it can give at the fastest pace.
        std::map<int, std::pair<int, int>> before;  // id -> score, games possible
        int idle = 0;
        for (const FakeEntry& e : board.players) {
            int most = 0;
            if (e.profile != FakeUserProfile::eDropout)
                most = int(float(kNow + 5 - e.lastPlayedTs) / 86400.0f * float(FakeProfileRules::Of(e.profile).maxGames));
            before[e.id] = {e.score, most};
            // Counts players who cannot complete a game even at their top pace.
            idle += e.profile != FakeUserProfile::eDropout && most == 0;
        }
        TimerUtility::OverrideCurrentTs(kNow + 5);
        LogCapture log;
        board.LoadLeaderboard(Pool(60));
        ASSERT_EQ(board.players.size(), 19u);
        for (const FakeEntry& e : board.players) {
            // Looked up by id, not by position, since new scores can reorder the board.
            ASSERT_TRUE(before.count(e.id)) << "the board was recreated";
            auto [score, most] = before[e.id];
            EXPECT_GE(e.score, score);
            EXPECT_LE(e.score, score + most);
        }
        // A lower bound only: a player who draws a slow pace may also stay idle.
        EXPECT_GE(log.Count(LogLevel::Info, "Elapsed: "), idle);
        for (size_t i = 1; i < board.players.size(); ++i) EXPECT_GE(board.players[i - 1].score, board.players[i].score);
        // Without this the next seed would create its board at kNow + 5, and no time would pass
        // between its two openings.
        TimerUtility::OverrideCurrentTs(kNow);
    }
}

TEST_F(ClockTest, SmallNamePoolGivesOnePlayerPerNameWithAWarning) {
    struct Case {
        int poolSize;
        size_t players;
    } cases[] = {{19, 19}, {5, 5}, {1, 1}, {0, 0}};
    // A pool of exactly 19 is enough and gives no warning. An empty pool leaves the board empty,
    // with the warning.
    for (const Case& c : cases) {
        FakeLeaderboardSaveObject board;
        LogCapture log;
        board.LoadLeaderboard(Pool(c.poolSize));  // must return, not spin looking for a fresh name
        EXPECT_EQ(board.players.size(), c.players) << c.poolSize;
        std::set<int> ids;
        for (const FakeEntry& e : board.players) ids.insert(e.id);
        EXPECT_EQ(ids.size(), c.players) << c.poolSize;
        EXPECT_EQ(log.Has(LogLevel::Warning, "fewer than the 19"), c.poolSize < 19) << c.poolSize;
    }
}

TEST_F(ClockTest, StoredBoardIsNeverExtendedOrRecreated) {
    FakeLeaderboardSaveObject board;
    // Two players are fewer than the usual 19, yet any stored player is enough to keep the board
    // as it is. Dropouts are used so that simulating them changes nothing.
    board.players = {Entry(FakeUserProfile::eDropout, 0, 0, 40), Entry(FakeUserProfile::eDropout, 0, 0, 41)};
    board.LoadLeaderboard(Pool(60));
    ASSERT_EQ(board.players.size(), 2u);
    // The sum of 40 and 41 identifies both players whatever their order.
    EXPECT_EQ(board.players[0].id + board.players[1].id, 81);
}

}  // namespace
