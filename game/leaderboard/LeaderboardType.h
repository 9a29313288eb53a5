#pragma once

// Leaderboard leagues. Declared for the leaderboard's future leagues; nothing reads it yet.
enum class LeaderboardType : int {
    Bronze = 0,
    Silver = 1,
    Gold = 2,
    Platinum = 3,
    Diamond = 4,
};
