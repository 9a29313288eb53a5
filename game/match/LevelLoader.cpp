/*
 * Waits for the save manager, maps its level counter to a template index, instantiates that
 * template under this object and passes the HUD canvas and camera to the new level.
 */
#include "game/match/LevelLoader.h"

#include "engine/core/Log.h"
#include "engine/io/SceneLoader.h"
#include "game/match/Level.h"
#include "game/match/SaveManager.h"

int LevelLoader::LevelIndex(int n, int k, int L) {
    if (L <= 0) return -1;
    if (n < 0) {
        engine::Log::Error("level counter " + std::to_string(n) + " is negative; playing the first level");
        n = 0;
    }
    if (k < 0) k = 0;
    if (n < k && n < L) return n;
    if (L <= k) {
        // No cycle after the introduction: the whole list becomes the cycle.
        engine::Log::Error("the level list holds " + std::to_string(L) + " levels, no more than its " + std::to_string(k) +
                           " introduction levels; cycling through all of them");
        return n % L;
    }
    // With 2 introduction levels in a list of 5, counters 2, 3 and 4 map to themselves and counter
    // 5 gives 2 + 3 % 3 = 2, so the introduction is not repeated.
    return k + (n - k) % (L - k);
}

void LevelLoader::Start() { StartRoutine(LoadNext()); }

engine::Routine LevelLoader::LoadNext() {
    co_await engine::WaitUntil([] { return SaveManager::exists(); });
    int n = SaveManager::instance()->saveObject.levelCounter;
    int L = int(levels.size());
    int index = LevelIndex(n, nIntroductionLevels, L);
    if (debugLevelIndex >= 0) {
        index = debugLevelIndex < L ? debugLevelIndex : LevelIndex(debugLevelIndex, nIntroductionLevels, L);
        // Cleared once used, so the override lasts for one load. A debug index past the end is
        // wrapped like a counter, and an empty list still yields -1.
        debugLevelIndex = -1;
    }
    if (index < 0) {
        engine::Log::Error("LevelLoader on '" + sceneObject().name + "' has no levels to load");
        co_return;
    }
    engine::SceneObject* obj = engine::Instantiate(levels[size_t(index)], &transform());
    Level* level = obj ? obj->GetComponent<Level>() : nullptr;
    if (!level) {
        engine::Log::Error("level template " + std::to_string(index) + " (" + levels[size_t(index)].name() +
                           ") has no Level on its root");
        co_return;
    }
    loaded = level;
    engine::Log::Info("level \"" + obj->name + "\" loaded");
    // Level announces itself only at the end of the frame, so this call comes before the
    // level-loaded handlers run.
    level->Init(mainCanvas.get(), mainCamera.get());
}
