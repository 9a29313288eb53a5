// A minimal app for platform tests: loads one scene and runs the main loop with the given flags.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/io/Application.h"
#include "engine/platform/Platform.h"

// Flags are read first, then the engine is built, the scene loaded and the loop run, so a bad flag
// exits with 2 before anything starts.
int main(int argc, char** argv) {
    engine::PlatformOptions o;
    std::string scene = "Sandbox";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances i past the value so it is not read as a flag. A flag at the end gets "", so
        // --frames becomes 0 and --size leaves width and height as they were.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--scene") scene = next();
        else if (a == "--headless") o.headless = true;
        else if (a == "--screenshot") o.screenshotPath = next();
        else if (a == "--at") o.screenshotAt = std::strtof(next(), nullptr);
        else if (a == "--frames") o.maxFrames = std::strtoll(next(), nullptr, 10);
        else if (a == "--size") std::sscanf(next(), "%dx%d", &o.width, &o.height);
        else {
            std::fprintf(stderr, "unknown flag %s\n", a.c_str());
            return 2;
        }
    }
    engine::Engine eng;
    engine::Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
    engine::InstallEngineModules(eng);
    eng.scenes().LoadScene(scene);
    return engine::RunMainLoop(eng, o);
}
