#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The command line of vorrel.
struct Options {
    bool help = false;
    bool headless = false;
    bool autoplay = false;
    bool fixedStep = false;
    uint64_t seed = 0;
    bool seedGiven = false;
    int matches = 1;
    bool matchesGiven = false;
    std::string dataDir;
    std::string screenshot;
    float at = 0;
    std::vector<float> ats;  // every --at time; more than one: a PNG at each
    bool atGiven = false;
    int width = 540;
    int height = 960;
    int level = -1;
    std::string scene;
    int64_t frames = -1;
    // --balance N: every level from a fresh save with N seeds (0: a normal run).
    int balance = 0;
    // --skill S: the autopilot plays every match at this skill in [0, 1] instead of drawing one.
    float skill = -1;
    bool skillGiven = false;
    // --import-sheet NAME FILE: write a worksheet's cache files instead of running the game.
    bool importSheet = false;
    std::string sheetName;
    std::string sheetFile;
    bool bakeNavMesh = false;
    // --jobs N: threads for a balance run, one engine each (0: one per core).
    int jobs = 0;
    // --headless-ui: headless frames still lay out the UI and place the HUD's markers and labels.
    bool headlessUi = false;
};

// Parses argv; on bad input returns nullopt and sets error to a one-line message.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);
const char* Usage();
