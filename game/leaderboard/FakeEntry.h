#pragma once
#include <cstdint>

#include "game/leaderboard/FakeUserProfile.h"

// One simulated competitor of the leaderboard, as stored in the save file.
class FakeEntry {
public:
    int32_t id = 0;  // index of the first name in the name pool; unique within the list
    int32_t score = 0;
    FakeUserProfile profile = FakeUserProfile::eCompetitiveHardCore;
    int64_t lastPlayedTs = 0;   // seconds since 0001-01-01 UTC: simulated up to here
    int64_t firstPlayedTs = 0;  // 0 until the first simulation
};
