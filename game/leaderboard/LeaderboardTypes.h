#pragma once

// Registers the leaderboard's components, the name-pool record and its asset loader with the
// scene-file registry. Safe to call more than once.
void RegisterLeaderboardTypes();
