#pragma once
#include <vector>

#include "game/leaderboard/FakeEntry.h"

// The simulated competitors, kept sorted by the leaderboard.
class FakeLeaderboardSaveObject {
public:
    static constexpr int leaderboardCount = 20;  // including the player; not stored
    std::vector<FakeEntry> players;
};
