#pragma once
// Set-up shared by the benchmarks that play the real game in an engine of their own.
#include <string>

#include "engine/core/Time.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"
#include "game/match/Level.h"

namespace bench {

constexpr int kMatchSeconds = 60;

// Registered before the main scene exists, so it runs before the timer reads the time limit.
struct CutTo60 {
    double loadedAt = -1;  // game time the level loaded at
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

}  // namespace bench
