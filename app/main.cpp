#include <chrono>
#include <cstdio>

#include "app/Options.h"
#include "app/Placeholder.h"
#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Application.h"
#include "engine/platform/Platform.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "vorrel: %s\n%s", error.c_str(), Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(Usage(), stdout);
        return 0;
    }

    uint64_t seed = options->seedGiven ? options->seed
                                       : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::InitState(seed);
    if (!options->dataDir.empty()) engine::Application::SetPersistentDataPath(options->dataDir);
    engine::Application::isHeadless = options->headless;

    engine::Engine eng;
    engine::InstallEngineModules(eng);
    RegisterGameTypes();
    RegisterPlaceholderTypes();

    std::string first = options->scene.empty() ? "Placeholder" : options->scene;
    eng.scenes().LoadScene(first);
    eng.Step(0);  // builds the first scene
    if (!eng.scenes().lastFailed().empty()) {
        std::fprintf(stderr, "vorrel: the scene \"%s\" could not be loaded (see the log above)\n", first.c_str());
        return 1;
    }

    engine::PlatformOptions p;
    p.headless = options->headless;
    p.width = options->width;
    p.height = options->height;
    p.screenshotPath = options->screenshot;
    p.screenshotAt = options->at;
    p.maxFrames = options->frames;
    return engine::RunMainLoop(eng, p);
}
