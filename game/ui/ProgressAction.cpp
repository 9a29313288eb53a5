/*
 * Raises the same global level events that the rest of the game listens to: a press reports the
 * grown progress, and a finished level, whoever raised it, comes back through the registration to
 * zero the counter.
 */
#include "game/ui/ProgressAction.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/core/GlobalCallbacks.h"

void ProgressAction::OnEnable() { GlobalCallbacks::LevelFinishedDlg.Register({this, &ProgressAction::ResetProgressCounter}); }

void ProgressAction::OnDisable() {
    GlobalCallbacks::LevelFinishedDlg.Unregister({this, &ProgressAction::ResetProgressCounter});
}

void ProgressAction::OnProgressPressed() {
    // From 0.95, a step of 0.10 would give 1.05, so 1 is stored and reported.
    progress = std::min(1.0f, progress + engine::Random::Range(0.01f, 0.15f));
    GlobalCallbacks::CurrentLevelProgressDlg.NotifyAction(progress);
}

void ProgressAction::ResetProgressCounter(bool) { progress = 0; }

void ProgressWin::OnWinPressed() { GlobalCallbacks::LevelFinishedDlg.NotifyAction(true); }

void ProgressLose::OnLosePressed() { GlobalCallbacks::LevelFinishedDlg.NotifyAction(false); }
