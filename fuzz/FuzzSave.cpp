// The save file: read, written back, read again; the leaderboard it holds is then simulated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/match/SaveObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    SaveObject s;
    std::vector<std::string> damaged;
    try {
        s = SaveObject::FromJson(text, &damaged);
    } catch (const SaveFormatError&) {
        return 0;
    }
    // What the game writes, it reads back the same and whole.
    std::string written = s.ToJson();
    std::vector<std::string> again;
    SaveObject back = SaveObject::FromJson(written, &again);
    if (!again.empty() || back.ToJson() != written) __builtin_trap();
    if (s.lbData) {
        unsigned n = 0;
        auto draw = [&n](int lo, int hi) { return lo + int(++n % unsigned(hi - lo)); };
        for (int64_t now : {int64_t(0), int64_t(63902345678), INT64_MAX, INT64_MIN})
            for (FakeEntry& e : s.lbData->players) e.Simulate(now, draw);
    }
    return 0;
}
