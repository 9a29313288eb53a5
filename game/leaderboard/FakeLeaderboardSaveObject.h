#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/leaderboard/FakeEntry.h"

// The simulated competitors, kept sorted by score (highest first) after every simulation.
class FakeLeaderboardSaveObject {
public:
    static constexpr int leaderboardCount = 20;  // including the player; not stored
    std::vector<FakeEntry> players;

    // Creates the competitors when there are none (one per distinct name, at most
    // leaderboardCount - 1), then simulates everyone up to TimerUtility::CurrentTs.
    void LoadLeaderboard(const std::vector<std::string>& namePool);
    // Simulates every competitor in list order, then sorts by score. Nothing on an empty list.
    void Simulate(int64_t currentTs);
};
