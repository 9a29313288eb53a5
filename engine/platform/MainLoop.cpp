#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Application.h"
#include "engine/platform/Platform.h"

namespace engine {

int RunMainLoop(Engine& engine, const PlatformOptions& options) {
    Application::isHeadless = true;
    constexpr float dt = 1.0f / 60.0f;
    int64_t frames = 0;
    while (!engine.quitRequested && (options.maxFrames < 0 || frames < options.maxFrames)) {
        engine.Step(dt);
        ++frames;
    }
    engine.NotifyQuit();
    return 0;
}

}  // namespace engine
