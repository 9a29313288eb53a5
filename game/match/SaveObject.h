#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/leaderboard/FakeLeaderboardSaveObject.h"

// Everything that outlives an app run. Owned by the save manager, shared by reference.
class SaveObject {
public:
    int32_t testCounter = 0;   // app starts
    int32_t levelCounter = 0;  // matches won; picks the next level
    std::shared_ptr<FakeLeaderboardSaveObject> lbData;  // null until the leaderboard is first built

    // Compact JSON, keys in field order, integers only. A record without a leaderboard writes
    // "lbData":null.
    std::string ToJson() const;
    // Missing keys keep their construction values; unknown keys are ignored. Throws
    // std::runtime_error with the reason when the text is not a save record.
    static SaveObject FromJson(const std::string& text);
};
