#pragma once
// Set-up shared by the benchmarks that play the real game in an engine of their own.
#include <string>

#include "app/Options.h"
#include "engine/core/Time.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"
#include "game/core/GlobalCallbacks.h"
#include "game/match/Level.h"

namespace bench {

constexpr int kMatchSeconds = 60;

// Registered before the main scene exists, so it runs before the timer reads the time limit.
struct CutTo60 {
    double loadedAt = -1;  // game time the level loaded at
    void Listen() { GlobalCallbacks::LevelLoadedDlg.Register({this, &CutTo60::OnLevelLoaded}); }
    void OnLevelLoaded(Level* level) {
        if (!level) return;
        level->timeLimitInSeconds = kMatchSeconds;
        loadedAt = engine::Time::time;
    }
};

// The shipped assets, a private save folder in `dir` and consent already given, for the current engine.
inline void UseGameData(const std::string& dir) {
    engine::Application::SetDataPath(VORREL_ASSETS_DIR);
    engine::Application::SetPersistentDataPath(dir);
    engine::Prefs::SetInt("tos", 1);
}

// The match scene on `level`, matches played on until the benchmark stops: headless, or in a
// window with the autopilot steering.
inline Options MainScene(int level, bool headless) {
    Options o;
    o.headless = headless;
    o.autoplay = !headless;
    o.scene = "Scene_Vorrel";
    o.level = level;
    o.matches = 0;
    return o;
}

}  // namespace bench
