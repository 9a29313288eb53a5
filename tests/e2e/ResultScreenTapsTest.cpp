// The result screen of the main scene played with pointer events: wherever the player taps, in
// portrait and landscape, the same spot tapped three times opens the leaderboard, closes it and
// starts the next match.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "TestDir.h"
#include "app/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GlobalCallbacks.h"
#include "game/leaderboard/FakeLeaderboardManager.h"
#include "game/ui/VictoryScreen.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Spot {
    float x, y;  // fractions of the screen from the bottom left
    const char* name;
};

class ResultScreenTaps : public ::testing::TestWithParam<glm::ivec2> {
protected:
    void SetUp() override { engine::Log::muteStderr = true; }
    void TearDown() override { engine::Log::muteStderr = false; }
    // A fresh engine's paths and settings: consent given, the screen at the test's size.
    void Prepare(glm::ivec2 size) {
        engine::Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
        engine::Application::SetPersistentDataPath(dir.path());
        engine::Prefs::SetInt("tos", 1);
        engine::Screen::width = size.x;
        engine::Screen::height = size.y;
    }
    void Tap(engine::Engine& eng, glm::vec2 p) {
        engine::Input::Queue({engine::PointerEventType::Down, p, 0});
        eng.Step(kDt);
        engine::Input::Queue({engine::PointerEventType::Up, p, 0});
        for (int i = 0; i < 3; ++i) eng.Step(kDt);
    }
    TestDir dir;
};

TEST_P(ResultScreenTaps, TheSameSpotOpensClosesAndMovesOn) {
    const glm::ivec2 size = GetParam();
    const Spot spots[] = {{0.5f, 0.5f, "centre"},      {0.03f, 0.03f, "bottom left"}, {0.97f, 0.97f, "top right"},
                          {0.03f, 0.97f, "top left"},  {0.97f, 0.03f, "bottom right"}, {0.5f, 0.12f, "the hints"}};
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        engine::Engine eng;
        Prepare(size);
        Options options;  // a window's set-up, without the autopilot: the player stands still
        options.scene = "Scene_Vorrel";
        options.dataDir = dir.path();
        ASSERT_TRUE(BootGame(eng, options, 3));
        engine::Ref<VictoryScreen> screen;
        for (int f = 0; f < 60 * 100 && !(screen && screen->acceptsTaps()); ++f) {
            eng.Step(kDt);
            if (!screen) screen = eng.FindObjectOfType<VictoryScreen>();
        }
        ASSERT_TRUE(screen && screen->acceptsTaps()) << "the match ends and its screen takes taps";
        auto* board = eng.FindObjectOfType<FakeLeaderboardManager>();
        ASSERT_TRUE(board);
        glm::vec2 p(spot.x * float(size.x), spot.y * float(size.y));

        Tap(eng, p);
        EXPECT_TRUE(board->IsLeaderboardVisible()) << "the first tap opens the leaderboard";
        Tap(eng, p);
        EXPECT_FALSE(board->IsLeaderboardVisible()) << "a tap on the open leaderboard closes it";
        ASSERT_TRUE(screen);
        Tap(eng, p);
        EXPECT_FALSE(screen) << "the third tap reloads the scene for the next match";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ResultScreenTaps, ::testing::Values(glm::ivec2(540, 960), glm::ivec2(1280, 720)),
                         [](const auto& info) { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

}  // namespace
