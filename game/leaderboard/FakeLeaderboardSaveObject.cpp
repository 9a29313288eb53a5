#include "game/leaderboard/FakeLeaderboardSaveObject.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/Utils.h"
#include "game/leaderboard/TimerUtility.h"

void FakeLeaderboardSaveObject::LoadLeaderboard(const std::vector<std::string>& namePool) {
    if (players.empty()) {
        // One of the leaderboardCount places belongs to the player, which leaves 19 to create.
        size_t wanted = leaderboardCount - 1;
        size_t n = std::min(wanted, namePool.size());
        if (n < wanted)
            engine::Log::Warning("The name pool holds " + std::to_string(namePool.size()) + " names, fewer than the " +
                                 std::to_string(wanted) + " the leaderboard needs; creating " + std::to_string(n) +
                                 " simulated players");
        // Name indices come from their own clock-seeded generator; the rest from the shared source.
        std::mt19937_64 names(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));
        // Drawing among the unused indices only: uniform like redrawing on a clash, and never spins.
        std::vector<int32_t> unused(namePool.size());
        std::iota(unused.begin(), unused.end(), 0);
        int64_t now = TimerUtility::CurrentTs();
        players.clear();
        for (size_t i = 0; i < n; ++i) {
            // A partial shuffle: slots before i are taken, so with 50 names and i = 2 the pick
            // falls in 2..49. Since n never exceeds the pool size, the upper bound cannot drop
            // below zero.
            size_t pick = i + std::uniform_int_distribution<size_t>(0, unused.size() - 1 - i)(names);
            std::swap(unused[i], unused[pick]);
            FakeEntry e;
            e.id = unused[i];
            // Starting 6 to 24 hours back gives the first simulation time to play: 21600 seconds
            // at 5 games a day is already one game.
            e.lastPlayedTs = now - engine::Random::Range(21600, 86400);
            e.profile = Utils::RandomEnumValue<FakeUserProfile>();
            // Dropouts never play, so the 1 or 2 points given here are all they will have.
            e.score = e.profile == FakeUserProfile::eDropout ? engine::Random::Range(1, 3) : 0;
            players.push_back(e);
        }
    }
    Simulate(TimerUtility::CurrentTs());
}

void FakeLeaderboardSaveObject::Simulate(int64_t currentTs) {
    if (players.empty()) return;
    for (FakeEntry& e : players) e.Simulate(currentTs);
    // Stable: ties keep their order, so the next simulation draws in the same order everywhere.
    std::stable_sort(players.begin(), players.end(), [](const FakeEntry& a, const FakeEntry& b) { return a.score > b.score; });
}
