/*
 * Carries a match from the level's load to the result screen as a chain of routines. Start finds
 * unwired pieces and registers for the level event; OnLevelLoaded sizes the match and starts
 * RunCountdown, which hands over to RunTimer, which ends with EndMatch and ShowResult. At each
 * segment end RunTimer asks the scoring panel for the lowest snake, and it records the player's
 * loss in playerEliminated_, which EndMatch, ShowResult and playerWon() read. The counts from
 * OnLevelLoaded must be in place before RunTimer starts, because the segment length is worked out
 * from them.
 */
#include "game/match/TimerCount.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/GlobalCallbacks.h"
#include "game/core/RoutineUtils.h"
// Cycle: the timer asks the ranking for the snake to eliminate (timer <-> HUD).
#include "game/hud/ScoringPanel.h"
#include "game/input/VirtualJoystick.h"
#include "game/match/Level.h"
// Cycle: at the end the timer shows the result screen and the podium, which read the save (timer <-> UI).
#include "game/ui/PodiumComplex.h"
#include "game/ui/VictoryScreen.h"

using ZevurEzad::Units::SnakeLeader;

std::string TimerCount::GetTimeFormat(int nSeconds) {
    // Clamped before the split: -5 % 60 is -5 in C++, which would print as "0:0-5". Minutes do not
    // roll over into hours, so 3600 gives 60:00.
    nSeconds = std::max(nSeconds, 0);
    int minutes = nSeconds / 60, seconds = nSeconds % 60;
    return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

namespace {
// The first component of the type in the active scene, inactive objects included.
template <class T>
T* FindInScene() {
    for (engine::SceneObject* root : engine::Engine::Get().scenes().activeScene().roots()) {
        auto found = root->GetComponentsInChildren<T>(true);
        if (!found.empty()) return found.front();
    }
    // Null leaves the caller's reference unset, so later uses check it first.
    return nullptr;
}
}  // namespace

void TimerCount::Start() {
    // Pieces that live outside the HUD template are found in the scene when not wired.
    if (!victoryScreen) victoryScreen = FindInScene<VictoryScreen>();
    if (!scoringPanel) scoringPanel = FindInScene<ScoringPanel>();
    // Keeps the stick's scene object, not the component, so that EndMatch can switch the whole
    // object off.
    if (!joystick)
        if (auto* stick = FindInScene<VirtualJoystick>()) joystick = &stick->sceneObject();
    if (overlay) {
        overlay->color.a = 0;
        overlay->sceneObject().SetActive(false);
    }
    if (victoryScreen) {
        victoryScreen->ReserveResultText();
        victoryScreen->sceneObject().SetActive(false);
    }
    if (countdownText) countdownText->sceneObject().SetActive(false);
    SetText(timerText, "");
    GlobalCallbacks::LevelLoadedDlg.Register({this, &TimerCount::OnLevelLoaded});
}

// Covers a timer that is disabled before any level has loaded.
void TimerCount::OnDisable() { GlobalCallbacks::LevelLoadedDlg.Unregister({this, &TimerCount::OnLevelLoaded}); }

void TimerCount::OnLevelLoaded(Level* level) {
    // One load starts one match: without this, a second load event would start another countdown
    // beside the first.
    GlobalCallbacks::LevelLoadedDlg.Unregister({this, &TimerCount::OnLevelLoaded});
    int nEnemies = level ? int(level->enemyLeaders.size()) : 0;
    nPlayers = nEnemies + 1;
    if (level) standardTimer = level->timeLimitInSeconds;
    // With 4 AI leaders nPlayers is 5 and nTimeSegments is 3: segments 0 to 3 run, and their four
    // eliminations leave one snake. With 0 or 1 AI leaders a single segment runs.
    nTimeSegments = std::max(nEnemies - 1, 0);
    StartRoutine(RunCountdown());
}

engine::Routine TimerCount::RunCountdown() {
    if (countdownText) countdownText->sceneObject().SetActive(true);
    for (int c = 3; c > 0; --c) {
        if (countdownSound) countdownSound->Play();
        if (countdownText) {
            countdownText->text = std::to_string(c);
            StartRoutine(RoutineUtils::ScaleTransform(&countdownText->transform(), textScale, 0.95f, 0, 1));
        }
        co_await engine::WaitForSeconds(1);
    }
    if (countdownText) countdownText->sceneObject().SetActive(false);
    // Raised before the clock starts, about three seconds after the countdown began.
    GlobalCallbacks::BattleStarted.NotifyAction();
    StartRoutine(RunTimer());
}

engine::Routine TimerCount::RunTimer() {
    transform().SetAsLastSibling();
    co_await engine::WaitForEndOfFrame();
    // Repeated after the frame's end, so that the timer is last again even if siblings were added
    // or moved during the frame.
    transform().SetAsLastSibling();

    // Read once, so later changes to the match time do not alter a running match. 62 seconds in 4
    // segments give 15 each; the 2 left over are not played.
    const int s = SegmentLength();
    SetText(timerText, GetTimeFormat(standardTimer));
    co_await engine::WaitForSeconds(1);

    playerEliminated_ = false;
    int k = 0, r = s;
    float g = 1;
    while (true) {
        while (r > 0) {
            co_await engine::WaitForSeconds(1);
            --r;
            // For r = 3, 2, 1 the large number replaces the clock, with g at 1, 1.2 and 1.44. At r
            // = 0 the other branch clears it and shows 0:00.
            if (r >= 1 && r <= 3) {
                SetText(auxTimerText, std::to_string(r));
                SetText(timerText, "");
                if (tickSound) tickSound->Play();
                if (auxTimerText)
                    StartRoutine(RoutineUtils::ScaleTransform(&auxTimerText->transform(), textScale, 0.95f, 0, g));
                g *= 1.2f;
            } else {
                SetText(timerText, GetTimeFormat(r));
                SetText(auxTimerText, "");
            }
        }
        // Segment end: the lowest-ranked snake goes (or, alone, wins).
        SnakeLeader* lowest = scoringPanel ? scoringPanel->GetLowestSnakeLeader() : nullptr;
        if (!lowest) {
            engine::Log::Error("TimerCount: no snake to eliminate; the match ends here");
            break;
        }
        // Counted before Die or Win, so 1 means that the lowest snake is the only one left.
        size_t n = scoringPanel->GetRemainingLeaders().size();
        bool player = lowest->IsPlayer();
        if (n > 1)
            lowest->Die();
        else
            lowest->Win();
        GlobalCallbacks::SnakeLeaderKilled.NotifyAction(lowest);
        if (player) {
            if (n > 1) playerEliminated_ = true;
            break;
        }
        // After the last segment the loop ends with playerEliminated_ still false, which EndMatch
        // takes as a win.
        if (++k > nTimeSegments) break;
        r = s;
        g = 1;
    }
    EndMatch();
    StartRoutine(ShowResult());
}

void TimerCount::EndMatch() {
    // Set before the event is raised, so a listener that asks playerWon() already gets the final
    // answer.
    matchOver_ = true;
    bool won = !playerEliminated_;
    GlobalCallbacks::LevelFinishedDlg.NotifyAction(won);
    if (scoringPanel)
        for (auto& leader : scoringPanel->GetRemainingLeaders())
            if (leader) leader->Win();
    if (!won) {
        if (victoryScreen) victoryScreen->ShowLoseScreen();
        if (overlay) overlay->sceneObject().SetActive(true);
    } else {
        if (victoryScreen) victoryScreen->ShowWinScreen(nPlayers > 2);
        if (winOverlay) winOverlay->SetActive(true);
    }
    // After a win the overlay stays inactive, so this fade is not seen.
    if (overlay) StartRoutine(RoutineUtils::FadeGraphic(overlay.get(), 1, 0, 1));
    if (joystick) joystick->SetActive(false);
    GlobalCallbacks::TimerEndedDlg.NotifyAction();
}

// The steps fall 1 second (result screen), 2 seconds (panel fade) and 2.5 seconds (podium) after
// the match end. A loss or a match of fewer than three snakes stops after the first, as the podium
// takes three positions.
engine::Routine TimerCount::ShowResult() {
    co_await engine::WaitForSeconds(1);
    SetText(auxTimerText, "");
    SetText(timerText, "");
    if (victoryScreen) victoryScreen->sceneObject().SetActive(true);
    if (playerEliminated_ || nPlayers < 3) co_return;

    co_await engine::WaitForSeconds(1);
    if (scoringPanel) StartRoutine(RoutineUtils::FadeAllChildren(&scoringPanel->sceneObject(), 1, 0));
    co_await engine::WaitForSeconds(0.5f);
    if (auto* podium = engine::FindObjectOfType<PodiumComplex>(); podium && scoringPanel)
        podium->Show(scoringPanel->GetAllegianceForPosition(0).get(), scoringPanel->GetAllegianceForPosition(1).get(),
                     scoringPanel->GetAllegianceForPosition(2).get());
    else
        engine::Log::Warning("TimerCount: the scene has no active PodiumComplex to show");
    if (auto* level = engine::FindObjectOfType<Level>())
        StartRoutine(RoutineUtils::ScaleTransform(&level->transform(), levelScaleCurve, 0.5f, 1, 0));
}
