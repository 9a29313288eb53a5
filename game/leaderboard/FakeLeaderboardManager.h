#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/leaderboard/FakeNames.h"
#include "game/leaderboard/LeaderboardUiContainer.h"

// Opens and closes the simulated leaderboard. Opening simulates the stored board up to now (creating
// it on the first opening) and rebuilds the list; the save file's next write keeps the result.
class FakeLeaderboardManager : public engine::Component {
public:
    std::shared_ptr<FakeNames> names;
    bool testLeaderboards = false;  // test mode: opens by itself, then one simulated hour per second
    engine::Ref<LeaderboardUiContainer> leaderboardUi;

    // Shows the list above the rest of the canvas with the player's row. Needs the save manager.
    // A tap on the open list (its Button, anywhere but a scroll) closes it again.
    void ShowLeaderboard(const std::string& playerAvatar, const std::string& playerName, int64_t playerScore);
    bool IsLeaderboardVisible() const;
    // Hides the list (and ends test mode's fast-forward).
    void HideLeaderboard();
    // Simulates the stored board to currentTs and rebuilds the rows; the player's row keeps its values.
    void SimulateDebug(int64_t currentTs);
    engine::Routine TestLeaderboards();

    void Start() override;

private:
    engine::Routine OpenWhenSaveReady();
    engine::RoutineHandle _testRoutine;
    engine::Ref<engine::Button> _boundButton;  // the list's Button whose taps close it
};
