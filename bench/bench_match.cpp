// A whole headless match of a four-AI level cut to 60 s: scene load, nav mesh, countdown, every
// frame of the battle with the autopilot playing, eliminations and the result. No rendering.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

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
#include "game/core/GlobalCallbacks.h"
#include "game/match/Level.h"
#include "game/match/LevelLoader.h"

namespace {

constexpr int kFourAiLevel = 5;  // Level_06_Neon
constexpr int kMatchSeconds = 60;

struct CutTo60 {
    // Registered before the main scene exists, so it runs before the timer reads the time limit.
    void OnLevelLoaded(Level* level) {
        if (level) level->timeLimitInSeconds = kMatchSeconds;
    }
};

// The matches follow one another in one engine, as in a run of the game (and `--matches N`): the
// first pays for parsing templates and building the nav mesh, the others find them cached.
void BM_WholeMatch(benchmark::State& state) {
    engine::Log::muteStderr = true;
    std::string dir = (std::filesystem::temp_directory_path() / "vorrel-bench-match").string();
    std::filesystem::remove_all(dir);
    CutTo60 cut;
    double gameSeconds = 0, frames = 0;
    double stageSeconds[engine::FrameProfile::Count] = {};
    uint64_t seed = 1;
    {
        engine::Engine eng;
        eng.profile.enabled = true;
        engine::Application::SetDataPath(VORREL_ASSETS_DIR);
        engine::Application::SetPersistentDataPath(dir);
        engine::Prefs::SetInt("tos", 1);
        GlobalCallbacks::LevelLoadedDlg.Register({&cut, &CutTo60::OnLevelLoaded});
        Options o;
        o.headless = true;
        o.scene = "Scene_Vorrel";
        o.level = kFourAiLevel;
        o.matches = 0;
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

}  // namespace

BENCHMARK_MAIN();
