#pragma once
// `vorrel --headless --balance N`: every level of the main scene played from a fresh save with N
// seeds, one match per (level, seed), each in an engine of its own, spread over `--jobs` threads.
#include <cstdint>
#include <string>
#include <vector>

struct Options;

struct LevelBalance {
    int level = 0;
    std::string name;
    int matches = 0;  // finished ones
    int wins = 0;
    double winRate = 0;
    double low = 0, high = 0;  // 95 % Wilson interval of the win rate
};

// The 95 % Wilson score interval of `wins` successes in `matches` trials (0..1 when none).
void WilsonInterval(int wins, int matches, double& low, double& high);

// {"level":0,"name":"Level_01_Meadow","matches":100,"wins":80,"winRate":0.8,"low":...,"high":...}
std::string BalanceLine(const LevelBalance& b);
// A table for people, one row per level.
std::string BalanceTable(const std::vector<LevelBalance>& rows);

// The level templates of the main scene file, in play order (empty, with the reason logged, when
// the file cannot be read). Reads the current engine's assets folder.
std::vector<std::string> MainSceneLevels();

// Plays levels x seeds (seeds firstSeed, firstSeed + 1, ...) on `jobs` threads and sums them per
// level; skill < 0 lets each match draw the autopilot's skill. The figures do not depend on jobs.
std::vector<LevelBalance> RunBalance(int seeds, uint64_t firstSeed, int jobs, float skill = -1,
                                     int* unfinished = nullptr);

// The --balance command: the run, the JSON lines on stdout, the table on stderr. Exit status 0, or
// 1 when some match did not finish or the main scene cannot be read.
int RunBalanceCommand(const Options& options);
