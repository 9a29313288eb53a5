#pragma once
// Independent headless matches, each in an engine of its own: on the calling thread, or spread
// over threads (one engine per thread at a time). A match depends on its level, seed and the build
// only, so the results do not depend on the number of threads.
#include <cstdint>
#include <string>
#include <vector>

#include "app/MatchReport.h"

struct MatchSetup {
    int level = 0;        // index into the main scene's level list
    uint64_t seed = 1;
    float skill = -1;     // the autopilot's skill in [0, 1]; below 0 each match draws one
    bool trace = false;   // record every unit's pose and state after every frame
    int64_t maxFrames = 60 * 60 * 15;  // a match that has not ended by then counts as unfinished
    bool headlessUi = false;  // lay out the UI and place the HUD's markers and labels as a window does
    bool copyInstances = true;  // false: every instance is built from its template file
};

struct MatchRun {
    bool finished = false;
    MatchReportResult result;
    std::string line;   // the result as `--headless` prints it
    std::string trace;  // with MatchSetup::trace: the raw bytes of every frame's units
    std::string error;  // why the match did not run or finish
};

// Plays one match of the main scene on this thread, from a fresh save in a private temporary
// data dir (removed afterwards), the autopilot steering the player's leader.
MatchRun PlayMatch(const MatchSetup& setup);

// Plays every setup on `jobs` threads (at least one); the runs come back in setup order. Types are
// registered and the registry frozen first, on the calling thread.
std::vector<MatchRun> PlayMatches(const std::vector<MatchSetup>& setups, int jobs);
