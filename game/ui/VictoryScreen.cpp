/*
 * Runs the match-end screen from the result text to the scene reload. The text and wait time are
 * set first; enabling the screen then starts a fade and a scale routine for each animated widget,
 * beside a timer that opens the button. From then on changeSceneNext decides what a tap does, once
 * an open leaderboard has been dealt with.
 */
#include "game/ui/VictoryScreen.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "game/core/RoutineUtils.h"
#include "game/leaderboard/FakeLeaderboardManager.h"
#include "game/match/SaveManager.h"

namespace {
// Shared by the reserve and both show methods, so the reserved room follows any change of wording:
// now 26 characters, the length of the lose text.
constexpr std::string_view kWinText = "HORRAY!! You won!", kLoseText = "Oh noo... You fell behind!";
}

void VictoryScreen::ReserveResultText() {
    if (maintext) maintext->text.reserve(std::max(kWinText.size(), kLoseText.size()));
}

void VictoryScreen::ShowWinScreen(bool withPodium) {
    // The podium shows the places, the text the result: a blank text left the winner unsure.
    if (withPodium) durationToWait = 1.5f;
    if (maintext) {
        maintext->color = winTextColor;
        maintext->text = kWinText;
    }
}

void VictoryScreen::ShowLoseScreen() {
    if (!maintext) return;
    maintext->color = loseTextColor;
    maintext->text = kLoseText;
}

void VictoryScreen::OnEnable() {
    changeSceneNext = false;
    auto graphics = sceneObject().GetComponentsInChildren<engine::Graphic>(false);
    button = GetComponent<engine::Button>();
    // Taps stay blocked until WaitAndShow enables the button again.
    if (button) button->SetEnabled(false);
    float d = 0.5f;
    for (engine::Graphic* g : graphics) {
        // The screen's own graphic and graphics on buttons are left out and do not advance d, so
        // the animated widgets get 0.7, 0.9, 1.1 and so on without gaps.
        if (&g->sceneObject() == &sceneObject() || g->sceneObject().GetComponent<engine::Button>()) continue;
        d += 0.2f;
        StartRoutine(RoutineUtils::FadeGraphic(g, d, 0, 1));
        StartRoutine(RoutineUtils::ScaleTransform(&g->transform(), scaleCurve, d, 0, 1));
    }
    StartRoutine(WaitAndShow(durationToWait));
}

engine::Routine VictoryScreen::WaitAndShow(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (tapToContinue) tapToContinue->SetActive(true);
    if (button) button->SetEnabled(true);
}

void VictoryScreen::OnNextPressed() {
    if (!leaderboardManager) leaderboardManager = engine::FindObjectOfType<FakeLeaderboardManager>();
    // Tested before changeSceneNext, which is already set while the leaderboard is open; the other
    // order would reload the scene instead of closing it.
    if (leaderboardManager && leaderboardManager->IsLeaderboardVisible()) {
        leaderboardManager->HideLeaderboard();
        return;
    }
    if (changeSceneNext) {
        engine::Engine::Get().scenes().LoadScene(sceneObject().scene()->name());
        return;
    }
    ShowLeaderboard();
}

void VictoryScreen::ShowLeaderboard() {
    // Looked up here as well because a scene can bind this method directly, without going through
    // OnNextPressed.
    if (!leaderboardManager) leaderboardManager = engine::FindObjectOfType<FakeLeaderboardManager>();
    if (!leaderboardManager)
        engine::Log::Warning("VictoryScreen: no leaderboardManager; the next tap reloads the scene");
    else if (!SaveManager::exists())
        engine::Log::Warning("VictoryScreen: no save manager; the leaderboard stays closed");
    else
        leaderboardManager->ShowLeaderboard("", playerName, SaveManager::instance()->saveObject.levelCounter);
    // Set even when the leaderboard could not open, so the next tap still leads out of the screen.
    changeSceneNext = true;
}
