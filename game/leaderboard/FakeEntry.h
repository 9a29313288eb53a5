#pragma once
#include <cstdint>
#include <functional>

#include "game/leaderboard/FakeUserProfile.h"

// One simulated competitor of the leaderboard, as stored in the save file.
class FakeEntry {
public:
    int32_t id = 0;  // index of the first name in the name pool; unique within the list
    int32_t score = 0;
    FakeUserProfile profile = FakeUserProfile::eCompetitiveHardCore;
    int64_t lastPlayedTs = 0;   // seconds since 0001-01-01 UTC: simulated up to here
    int64_t firstPlayedTs = 0;  // 0 until the first simulation

    // An integer in [minInclusive, maxExclusive).
    using Draw = std::function<int(int minInclusive, int maxExclusive)>;

    // Plays the whole games that fit between lastPlayedTs and currentTs at a freshly drawn pace,
    // moves lastPlayedTs on by exactly those games (the rest carries over), then takes at most one
    // profile step. Draws come from the engine's shared random source.
    void Simulate(int64_t currentTs);
    // The same with the draws taken from draw (tests script them).
    void Simulate(int64_t currentTs, const Draw& draw);

    // A gap this long between the simulated clock and now can only come from a damaged timestamp:
    // the clock is resynchronised without playing.
    static constexpr int64_t maxCatchUpSeconds = int64_t(100) * 366 * 86400;
};
