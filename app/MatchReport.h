#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

struct MatchReportSide {
    std::string name;
    bool player = false;
    int place = 0;  // 1 = first
    int count = 0;
};
struct MatchReportResult {
    int match = 0;
    uint64_t seed = 0;
    int level = -1;  // index of the level template in the loader's list
    bool won = false;
    double seconds = 0;  // from battle start to the result
    std::vector<MatchReportSide> sides;
};

// The results of autopilot runs: one JSON line on standard output per finished match.
struct MatchReportOptions {
    uint64_t seed = 0;
    int matches = 1;  // quit once this many matches have been reported (0: never)
    // Receives each result instead of standard output (runs of many matches collect them).
    std::function<void(const MatchReportResult&)> onResult;
};

class MatchReport {
public:
    using Side = MatchReportSide;
    using Result = MatchReportResult;

    // Listens to the match channels for the rest of the run.
    static void Install(engine::Engine& engine, const MatchReportOptions& options);
    // {"match":1,"seed":7,"level":0,"result":"win","seconds":61,"sides":[...]} on one line.
    static std::string Format(const Result& r);
    static int reported();
};
