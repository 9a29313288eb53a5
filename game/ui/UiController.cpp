/*
 * Links the end of a level to the popups: the result picks the popup, which is handed the matching
 * close handler, so the bar resets when the popup closes and not when the level finishes. An unset
 * reference skips its step.
 */
#include "game/ui/UiController.h"

#include "game/core/GlobalCallbacks.h"

void UiController::OnEnable() { GlobalCallbacks::LevelFinishedDlg.Register({this, &UiController::LevelFinishedCB}); }

void UiController::OnDisable() { GlobalCallbacks::LevelFinishedDlg.Unregister({this, &UiController::LevelFinishedCB}); }

void UiController::LevelFinishedCB(bool win) {
    if (win) {
        if (winPopup) winPopup->ShowPopup({this, &UiController::OnWinPopupClosed});
    } else if (losePopup) {
        losePopup->ShowPopup({this, &UiController::OnLosePopupClosed});
    }
}

void UiController::OnWinPopupClosed() {
    if (levelProgressBar) levelProgressBar->ResetProgressBar();
}

void UiController::OnLosePopupClosed() {
    if (levelProgressBar) levelProgressBar->ResetProgressBar();
}
