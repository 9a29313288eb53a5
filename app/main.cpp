/*
 * Parses the options, then either runs one of the modes that end by themselves (help, sheet
 * import, nav mesh bake, balance) or boots the game and enters the main loop. The order of the
 * tests decides which mode wins when several are given: --help comes before all others.
 */
#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/Balance.h"
#include "app/Game.h"
#include "app/ImportSheet.h"
#include "app/NavBake.h"
#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    // Status 2 marks a bad command line; a missing display or a failed boot gives 1.
    if (!options) {
        std::fprintf(stderr, "vorrel: %s\n%s", error.c_str(), Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(Usage(), stdout);
        return 0;
    }
    if (options->importSheet) {
        engine::Engine eng;  // the assets folder is the engine's setting
        return RunImportSheet(options->sheetName, options->sheetFile, std::cin, std::cout);
    }
    if (options->bakeNavMesh) return BakeNavMeshes();
    if (options->balance > 0) return RunBalanceCommand(*options);
    uint64_t seed = options->seedGiven ? options->seed
                                       : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    if (options->headless) engine::CatchStopSignals();
    // Checked before the engine exists, and error is reused for the reason.
    if (!options->headless && !engine::DisplayAvailable(&error)) {
        std::fprintf(stderr, "vorrel: %s\n", error.c_str());
        return 1;
    }
    engine::Engine eng;
    if (!BootGame(eng, *options, seed)) return 1;

    engine::PlatformOptions p;
    p.headless = options->headless;
    p.fixedStep = options->fixedStep;
    p.width = options->width;
    p.height = options->height;
    p.screenshotPath = options->screenshot;
    p.screenshotAt = options->at;
    // A single time travels in screenshotAt alone.
    if (options->ats.size() > 1) p.screenshotTimes = options->ats;
    p.maxFrames = options->frames;
    return engine::RunMainLoop(eng, p);
}
