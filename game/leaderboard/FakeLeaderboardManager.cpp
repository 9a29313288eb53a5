/*
 * Drives the leaderboard from opening to closing. ShowLeaderboard brings the panel to the front,
 * loads the name pool, has the board in the save object simulated up to now, and then hands the
 * player's values and the names to the UI container, which builds the rows. The competitors live
 * in the save object and not here, so the save manager must exist first. Test mode opens the board
 * by itself and keeps simulating ever later times until the board is hidden.
 */
#include "game/leaderboard/FakeLeaderboardManager.h"

#include "engine/core/Log.h"
#include "game/leaderboard/TimerUtility.h"
#include "game/match/SaveManager.h"

namespace {
// What test mode opens with by itself.
constexpr const char* kTestName = "Halvorn";
constexpr int64_t kTestScore = 8;
}  // namespace

void FakeLeaderboardManager::Start() {
    if (testLeaderboards) StartRoutine(OpenWhenSaveReady());
}

engine::Routine FakeLeaderboardManager::OpenWhenSaveReady() {
    // ShowLeaderboard gives up with an error when there is no save manager, so test mode waits for
    // one instead of losing its only automatic opening.
    co_await engine::WaitUntil([] { return SaveManager::exists(); });
    ShowLeaderboard("", kTestName, kTestScore);
}

void FakeLeaderboardManager::ShowLeaderboard(const std::string& playerAvatar, const std::string& playerName, int64_t playerScore) {
    if (!leaderboardUi) {
        engine::Log::Error("FakeLeaderboardManager on " + sceneObject().name + " has no leaderboardUi to show");
        return;
    }
    if (!SaveManager::exists()) {
        engine::Log::Error("The leaderboard cannot open before the save manager exists");
        return;
    }
    if (!names) {
        // Opens anyway: the board stays empty (and is built at a later opening), the player's row shows.
        engine::Log::Error("FakeLeaderboardManager on " + sceneObject().name + " has no name pool");
        names = std::make_shared<FakeNames>();
    }
    engine::SceneObject& panel = leaderboardUi->sceneObject();
    // The list covers the screen: its taps must close it, or nothing could.
    if (auto* button = panel.GetComponent<engine::Button>(); button && button != _boundButton.get()) {
        // Remembering the button keeps later openings from adding a second listener to it.
        _boundButton = button;
        button->onClick.AddListener([self = engine::Ref<FakeLeaderboardManager>(this)] {
            if (self) self->HideLeaderboard();
        });
    }
    panel.SetActive(true);
    panel.transform().SetAsLastSibling();
    // The pool must be parsed before LoadLeaderboard, which creates one competitor per name drawn
    // from it.
    names->Initialize();

    SaveObject& save = SaveManager::instance()->saveObject;
    if (!save.lbData) save.lbData = std::make_shared<FakeLeaderboardSaveObject>();
    save.lbData->LoadLeaderboard(names->firstNameList());

    // The player's values go in before the refresh, which merges them into the ranking; scrolling
    // comes last because it lays out the rows the refresh made.
    leaderboardUi->UpdatePlayerEntry(playerAvatar, playerName, playerScore);
    leaderboardUi->RefreshLeaderboardVisuals(*names);
    leaderboardUi->SetLeaderboardTop();

    if (testLeaderboards) {
        // One fast-forward at a time: a second opening restarts it rather than doubling the pace.
        if (_testRoutine) StopRoutine(_testRoutine);
        _testRoutine = StartRoutine(TestLeaderboards());
    }
}

bool FakeLeaderboardManager::IsLeaderboardVisible() const { return leaderboardUi && leaderboardUi->sceneObject().activeInHierarchy(); }

void FakeLeaderboardManager::HideLeaderboard() {
    if (_testRoutine) StopRoutine(_testRoutine);
    if (leaderboardUi) leaderboardUi->sceneObject().SetActive(false);
}

void FakeLeaderboardManager::SimulateDebug(int64_t currentTs) {
    // Does nothing until a first opening has created the board.
    if (!SaveManager::exists() || !SaveManager::instance()->saveObject.lbData) return;
    SaveManager::instance()->saveObject.lbData->Simulate(currentTs);
    if (leaderboardUi && names) leaderboardUi->RefreshLeaderboardVisuals(*names);
}

engine::Routine FakeLeaderboardManager::TestLeaderboards() {
    for (int64_t k = 1; k <= 50000; ++k) {
        co_await engine::WaitForSeconds(1);
        // The offset grows by an hour per pass while the clock itself moves on about a second: the
        // third pass simulates to roughly three hours ahead of now.
        int64_t t = TimerUtility::CurrentTs() + k * 3600;
        engine::Log::Info("Current simulation time is: " + TimerUtility::FromTs(t).ToString());
        SimulateDebug(t);
    }
}
