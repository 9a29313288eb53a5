#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Cycle: the save file holds the leaderboard, which reads the save manager (save <-> leaderboard).
#include "game/leaderboard/FakeLeaderboardSaveObject.h"

// A save text that holds nothing to keep: not JSON, not a JSON object, or too large.
class SaveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Adds one to a stored counter, stopping at the largest value instead of wrapping.
inline void SaturatingIncrement(int32_t& counter) {
    if (counter < INT32_MAX) ++counter;
}

// Everything that outlives an app run. Owned by the save manager, shared by reference.
class SaveObject {
public:
    int32_t testCounter = 0;   // app starts
    int32_t levelCounter = 0;  // matches won; picks the next level
    std::shared_ptr<FakeLeaderboardSaveObject> lbData;  // null until the leaderboard is first built

    // The largest save text read; anything longer is not a file the game wrote.
    static constexpr size_t maxTextBytes = size_t(256) << 20;

    // Compact JSON, keys in field order, integers only. A record without a leaderboard writes
    // "lbData":null.
    std::string ToJson() const;
    // The same text written into out (replacing what it held), in out's own storage.
    void WriteJson(std::string& out) const;
    // The longest text WriteJson makes for a board of this many players.
    static size_t JsonBytesBound(size_t players);
    // Missing keys keep their construction values; unknown keys are ignored. Each part (the two
    // counters, the leaderboard) is read on its own: a damaged part (a counter that is not an
    // integer in range, a leaderboard with a bad entry or more than
    // leaderboardCount - 1 entries) keeps its construction value and is described in `damaged`,
    // and the sound parts are kept. Throws SaveFormatError, and nothing else, when the text is not
    // a JSON object at all.
    static SaveObject FromJson(const std::string& text, std::vector<std::string>* damaged = nullptr);
};
