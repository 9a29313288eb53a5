// The windowed frame at the end of a five-snake match: the autopilot plays Neon, cut to 60 s, with
// frames not drawn up to its last seconds; then each iteration is one whole frame of the window
// (the step, the render list build, the GL submit and the swap). Needs a GL ES 3.0 context: run it
// under xvfb-run or with SDL_VIDEODRIVER=offscreen (software GL). Main-thread CPU is what counts:
// a software rasteriser draws on threads of its own.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <time.h>

#include <filesystem>

#include "MatchBench.h"
#include "app/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "game/match/Level.h"

namespace {

constexpr int kFiveSnakeLevel = 5;  // Level_06_Neon: the player and four AI snakes
constexpr double kMeasureFrom = 56;  // game seconds after the level loaded

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct GlWindow {
    SDL_Window* win = nullptr;
    SDL_GLContext ctx = nullptr;
    bool Open() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        win = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ctx = win ? SDL_GL_CreateContext(win) : nullptr;
        if (ctx) SDL_GL_SetSwapInterval(0);
        return ctx != nullptr;
    }
    ~GlWindow() {
        if (ctx) SDL_GL_DeleteContext(ctx);
        if (win) SDL_DestroyWindow(win);
        SDL_Quit();
    }
};

void BM_WindowFrameAtMatchEnd(benchmark::State& state) {
    // The heap setting holds for the rest of the process: run each argument on its own
    // (--benchmark_filter=.../0 and .../1) to compare them.
    if (state.range(0)) engine::KeepHeapForFrames();
    GlWindow window;
    if (!window.Open()) {
        state.SkipWithError("no GL ES 3.0 context (run under xvfb-run or SDL_VIDEODRIVER=offscreen)");
        return;
    }
    engine::Log::muteStderr = true;
    std::string dir = (std::filesystem::temp_directory_path() / "vorrel-bench-frame").string();
    std::filesystem::remove_all(dir);
    bench::CutTo60 cut;
    double cpu = 0, renderWall = 0;
    int64_t frames = 0;
    int instances = 0, drawCalls = 0;
    {
        engine::Engine eng;
        eng.profile.enabled = true;
        bench::UseGameData(dir);
        engine::Screen::width = 540;
        engine::Screen::height = 960;
        cut.Listen();
        if (!BootGame(eng, bench::MainScene(kFiveSnakeLevel, false), 1)) {
            state.SkipWithError("the main scene did not load");
            return;
        }
        engine::RenderSystem::SetBackend(
            engine::GlRenderer::Create({.getProcAddress = SDL_GL_GetProcAddress, .gles = true}));
        // Frames are drawn only from near the end: the run-up is the simulation alone.
        engine::RenderSystem::drawFrames = false;
        while (cut.loadedAt < 0 || engine::Time::time - cut.loadedAt < kMeasureFrom) eng.Step(1.0f / 60.0f);
        engine::RenderSystem::drawFrames = true;
        for (int i = 0; i < 10; ++i) {  // buffers and caches reach their size
            eng.Step(1.0f / 60.0f);
            SDL_GL_SwapWindow(window.win);
        }
        const double render0 = eng.profile.seconds[engine::FrameProfile::Render];
        for (auto _ : state) {
            const double t0 = ThreadCpuSeconds();
            eng.Step(1.0f / 60.0f);
            SDL_GL_SwapWindow(window.win);
            cpu += ThreadCpuSeconds() - t0;
            ++frames;
        }
        renderWall = eng.profile.seconds[engine::FrameProfile::Render] - render0;
        instances = int(engine::RenderSystem::backend().stats().instances);
        drawCalls = engine::RenderSystem::backend().stats().drawCalls;
        engine::RenderSystem::SetBackend(nullptr);
    }
    std::filesystem::remove_all(dir);
    engine::Log::muteStderr = false;
    const double n = double(std::max<int64_t>(1, frames));
    state.counters["main_cpu_ms_per_frame"] = cpu * 1e3 / n;
    state.counters["render_stage_ms"] = renderWall * 1e3 / n;  // wall time of list build + submit
    state.counters["instances"] = instances;
    state.counters["draw_calls"] = drawCalls;
}
// The last seconds of the 60 s match: 120 frames, 2 s of play. Arg: the window's heap setting
// off (0) or on (1).
BENCHMARK(BM_WindowFrameAtMatchEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace

BENCHMARK_MAIN();
