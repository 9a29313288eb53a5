/*
 * Checks which level a play counter selects and how the loader brings that level into the scene.
 * The index rule is tested as plain arithmetic. The fixture then writes four small templates,
 * steps the engine by hand and records what LevelLoadedDlg announces and in which frame. Loading
 * waits for a SaveManager, so a test must spawn one before a step can load anything.
 */
#include <gtest/gtest.h>

#include "TestDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "engine/io/SceneLoader.h"
#include "game/GameTypes.h"
#include "game/core/GlobalCallbacks.h"
#include "game/match/Level.h"
#include "game/match/LevelLoader.h"
#include "game/match/SaveManager.h"

using namespace engine;

namespace {

// The first k levels are played once and the rest repeat: past the introduction the index is k +
// (n - k) % (L - k). For n = 7, k = 2, L = 5 that is 2 + 5 % 3 = 4.
TEST(LevelIndex, IntroductionThenCycle) {
    struct Case {
        int n, k, L, index;
    } cases[] = {
        // L = 5, k = 2: 0 1 2 3 4 2 3 4 2
        {0, 2, 5, 0}, {1, 2, 5, 1}, {2, 2, 5, 2}, {3, 2, 5, 3}, {4, 2, 5, 4},
        {5, 2, 5, 2}, {6, 2, 5, 3}, {7, 2, 5, 4}, {8, 2, 5, 2},
        // k = 0: all levels form the cycle
        {0, 0, 4, 0}, {3, 0, 4, 3}, {4, 0, 4, 0}, {9, 0, 4, 1},
        // a long run stays in range
        {1000001, 2, 6, 2 + (1000001 - 2) % 4},
    };
    for (auto& c : cases) EXPECT_EQ(LevelLoader::LevelIndex(c.n, c.k, c.L), c.index) << c.n << " " << c.k << " " << c.L;
}

TEST(LevelIndex, UnsettledInputsAreLoggedAndWrapped) {
    struct Case {
        // When k is not below L the cycle would have no length to divide by, so the whole list is
        // used: 7 % 3 = 1.
        int n, k, L, index;
    } cases[] = {
        {-3, 2, 5, 0},  // a negative counter plays the first level
        {3, 2, 2, 1},   // no cycle after the introduction: the whole list cycles
        {7, 5, 3, 1},
        {4, 2, 0, -1},  // nothing to load
    };
    for (auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(LevelLoader::LevelIndex(c.n, c.k, c.L), c.index) << c.n << " " << c.k << " " << c.L;
        if (c.L > 0) {
            EXPECT_TRUE(log.Has(LogLevel::Error, "")) << c.n << " " << c.k << " " << c.L;
        }
    }
}

class LevelLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes();
        // Templates are read from the test's own directory and saved data goes below it, which
        // keeps runs apart from real files.
        Application::SetDataPath(dir.path());
        Application::SetPersistentDataPath(dir.path() + "/data");
        // Each template gets its own time limit, 60 to 63, by which the tests recognise the level
        // that was loaded.
        for (int i = 0; i < 4; ++i)
            dir.Write("templates/L" + std::to_string(i) + ".json",
                      R"({"name": "L)" + std::to_string(i) + R"(", "components": [{"type": "Level", "timeLimitInSeconds": )" +
                          std::to_string(60 + i) + "}]}");
        GlobalCallbacks::LevelLoadedDlg.Register({this, &LevelLoaderTest::OnLevelLoaded});
    }
    void OnLevelLoaded(Level* level) {
        loadedFrame = engine.frame();
        loadedLevel = level;
    }
    LevelLoader* MakeLoader() {
        auto* loader = SceneObject::Create("Loader")->AddComponent<LevelLoader>();
        for (int i = 0; i < 4; ++i) loader->levels.push_back({LoadTemplate("L" + std::to_string(i))});
        return loader;
    }
    // Declared before the engine, so it is destroyed after it.
    TestDir dir;
    Engine engine;
    int64_t loadedFrame = -1;
    Level* loadedLevel = nullptr;
};

TEST_F(LevelLoaderTest, WaitsForSaveThenAnnouncesTheInstanceAtTheEndOfThatFrame) {
    LevelLoader* loader = MakeLoader();
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_FALSE(loader->loaded);  // no save manager yet
    SaveManager::SpawnInstance();
    SaveManager::instance()->saveObject.levelCounter = 3;
    // Read before the step, because the frame number has moved on once Step returns.
    int64_t frame = engine.frame();
    engine.Step(0.1f);
    ASSERT_TRUE(loader->loaded);
    EXPECT_EQ(loadedFrame, frame);
    EXPECT_EQ(loadedLevel, loader->loaded.get());
    EXPECT_EQ(loadedLevel->timeLimitInSeconds, 63);  // k=2, L=4: counter 3 → index 3
    EXPECT_EQ(loadedLevel->transform().parent(), &loader->transform());
}

TEST_F(LevelLoaderTest, LevelWithoutPlayerOrArrowsStillLoads) {
    SaveManager::SpawnInstance();
    MakeLoader();
    engine.Step(0.1f);
    EXPECT_NE(loadedLevel, nullptr);
}

TEST_F(LevelLoaderTest, DebugIndexOverridesTheCounterOnce) {
    SaveManager::SpawnInstance();
    // This is static and would carry over into later tests; the loader sets it back to -1 when it
    // uses it.
    LevelLoader::debugLevelIndex = 1;
    MakeLoader();
    engine.Step(0.1f);
    ASSERT_NE(loadedLevel, nullptr);
    EXPECT_EQ(loadedLevel->timeLimitInSeconds, 61);
    EXPECT_EQ(LevelLoader::debugLevelIndex, -1);
}

}  // namespace
