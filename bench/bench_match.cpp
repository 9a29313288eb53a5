// A whole headless match of a four-AI level cut to 60 s: scene load, nav mesh, countdown, every
// frame of the battle with the autopilot playing, eliminations and the result. No rendering.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

#include "CountingAllocator.h"
#include "MatchBench.h"
#include "app/Game.h"
#include "app/MatchReport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"
#include "engine/io/SceneLoader.h"
#include "game/match/Level.h"
#include "game/match/LevelLoader.h"

namespace {

constexpr int kFourAiLevel = 5;  // Level_06_Neon
// The matches follow one another in one engine, as in a run of the game (and `--matches N`): the
// first pays for parsing templates and building the nav mesh, the others find them cached.
void BM_WholeMatch(benchmark::State& state) {
    engine::Log::muteStderr = true;
    std::string dir = (std::filesystem::temp_directory_path() / "vorrel-bench-match").string();
    std::filesystem::remove_all(dir);
    bench::CutTo60 cut;
    double gameSeconds = 0, frames = 0;
    double stageSeconds[engine::FrameProfile::Count] = {};
    uint64_t seed = 1;
    {
        engine::Engine eng;
        eng.profile.enabled = true;
        bench::UseGameData(dir);
        cut.Listen();
        const Options o = bench::MainScene(kFourAiLevel, true);
        bool booted = false;
        for (auto _ : state) {
            int before = MatchReport::reported();
            double t0 = engine::Time::time;
            int64_t f0 = eng.frame();
            double s0[engine::FrameProfile::Count];
            std::copy(std::begin(eng.profile.seconds), std::end(eng.profile.seconds), s0);
            if (!booted) {
                booted = BootGame(eng, o, seed++);
                if (!booted) {
                    state.SkipWithError("the main scene did not load");
                    break;
                }
            } else {
                engine::Random::InitState(seed++);
                LevelLoader::debugLevelIndex = kFourAiLevel;
                eng.scenes().LoadScene("Scene_Vorrel");
            }
            while (MatchReport::reported() == before && eng.frame() - f0 < 60 * 200) eng.Step(1.0f / 60.0f);
            gameSeconds += engine::Time::time - t0;
            frames += double(eng.frame() - f0);
            for (int k = 0; k < engine::FrameProfile::Count; ++k) stageSeconds[k] += eng.profile.seconds[k] - s0[k];
        }
    }
    state.counters["game_s_per_match"] = gameSeconds / double(state.iterations());
    state.counters["frames_per_match"] = frames / double(state.iterations());
    // Milliseconds per match in each stage of the frame.
    for (int k = 0; k < engine::FrameProfile::Count; ++k)
        state.counters[std::string("ms_") + engine::FrameProfile::kNames[k]] = stageSeconds[k] * 1e3 / double(state.iterations());
    state.counters["x_real_time"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);  // game seconds per wall second
    std::filesystem::remove_all(dir);
    engine::Log::muteStderr = false;
}

BENCHMARK(BM_WholeMatch)->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr double kWarmUpSeconds = 5;

// One real headless match of a level, as `vorrel --headless --matches 1 --seed 1 --level L` plays
// it from a fresh save: heap allocations per frame once the first five game seconds are over.
// Under callgrind only those frames are collected, so a caller tree of operator new shows what
// allocates in steady play.
void BM_MatchAllocations(benchmark::State& state) {
    engine::Log::muteStderr = true;
    std::string dir = (std::filesystem::temp_directory_path() / "vorrel-bench-allocs").string();
    double frames = 0, allocations = 0, gameSeconds = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        engine::Engine eng;
        bench::UseGameData(dir);
        Options o;
        o.headless = true;
        o.level = int(state.range(0));
        o.matches = 1;
        if (!BootGame(eng, o, 1, [](const MatchReportResult&) {})) {
            state.SkipWithError("the first scene did not load");
            break;
        }
        while (!eng.quitRequested && engine::Time::time < kWarmUpSeconds) eng.Step(1.0f / 60.0f);
#ifdef CALLGRIND_TOGGLE_COLLECT
        CALLGRIND_TOGGLE_COLLECT;
#endif
        int64_t a0 = AllocationCount(), f0 = eng.frame();
        double t0 = engine::Time::time;
        while (!eng.quitRequested && eng.frame() - f0 < 60 * 600) eng.Step(1.0f / 60.0f);
        allocations += double(AllocationCount() - a0);
        frames += double(eng.frame() - f0);
        gameSeconds += engine::Time::time - t0;
#ifdef CALLGRIND_TOGGLE_COLLECT
        CALLGRIND_TOGGLE_COLLECT;
#endif
    }
    std::filesystem::remove_all(dir);
    engine::Log::muteStderr = false;
    state.counters["allocs_per_frame_after_5s"] = frames > 0 ? allocations / frames : 0;
    state.counters["allocs_after_5s"] = allocations / double(state.iterations());
    state.counters["frames_after_5s"] = frames / double(state.iterations());
    state.counters["game_s_after_5s"] = gameSeconds / double(state.iterations());
}

// Every level: 0 is Meadow, 5 Neon.
BENCHMARK(BM_MatchAllocations)->ArgName("level")->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
