/*
 * Keeps a bar, its percentage caption and two level numbers in step with the level events. The
 * handlers are registered only while the component is enabled. The numbers come from the save, so
 * a routine begun in Start waits for the save manager before the first reset. A second component
 * fills its text once after the same kind of wait.
 */
#include "game/ui/LevelProgressBar.h"

#include "engine/core/SceneObject.h"
#include "game/core/GlobalCallbacks.h"
#include "game/match/SaveManager.h"

void LevelProgressBar::OnEnable() {
    GlobalCallbacks::LevelFinishedDlg.Register({this, &LevelProgressBar::UpdateLevelCounters});
    GlobalCallbacks::CurrentLevelProgressDlg.Register({this, &LevelProgressBar::OnLevelProgressed});
}

// Has to name the same object and method pairs as OnEnable, or a handler would stay registered for
// a disabled bar.
void LevelProgressBar::OnDisable() {
    GlobalCallbacks::LevelFinishedDlg.Unregister({this, &LevelProgressBar::UpdateLevelCounters});
    GlobalCallbacks::CurrentLevelProgressDlg.Unregister({this, &LevelProgressBar::OnLevelProgressed});
}

void LevelProgressBar::Start() { StartRoutine(WaitForSaveAndReset()); }

engine::Routine LevelProgressBar::WaitForSaveAndReset() {
    co_await engine::WaitUntil([] { return SaveManager::exists(); });
    ResetProgressBar();
}

void LevelProgressBar::ResetProgressBar() {
    if (progressBarRef) {
        // The range is set before OnLevelProgressed(0) below, which passes the bar a percentage
        // and so needs 0..100.
        progressBarRef->minValue = 0;
        progressBarRef->maxValue = 100;
    }
    UpdateLevelCounters(false);
    OnLevelProgressed(0);
}

void LevelProgressBar::UpdateLevelCounters(bool) {
    // Before the save manager exists there is no counter to show yet; the start routine catches up.
    if (!SaveManager::exists()) return;
    int c = SaveManager::instance()->saveObject.levelCounter;
    SetLevelValueToTextCounter(currentLevelTextRef.get(), c);
    SetLevelValueToTextCounter(nextLevelTextRef.get(), c + 1);
}

std::string LevelProgressBar::LevelNumberText(int counterValue) {
    // Negative numbers get no padding: 9 gives 09, while -1 stays -1.
    return (counterValue >= 0 && counterValue <= 9 ? "0" : "") + std::to_string(counterValue);
}

void LevelProgressBar::SetLevelValueToTextCounter(engine::Text* text, int counterValue) {
    if (text) text->text = LevelNumberText(counterValue);
}

void LevelProgressBar::OnLevelProgressed(float progress) {
    float p = progress * 100;
    if (progressBarRef) {
        // The cast drops the fraction: progress 0.996 sets the bar to 99, while the caption below
        // reads 100 %.
        progressBarRef->currentValue = int(p);
        progressBarRef->UpdateVisual(true);
    }
    if (progressTextRef) progressTextRef->text = ProgressBar::FormatWhole(p) + " %";
}

void CounterFromSave::Start() {
    textRef = GetComponent<engine::Text>();
    StartRoutine(WaitAndShow());
}

engine::Routine CounterFromSave::WaitAndShow() {
    co_await engine::WaitUntil([] { return SaveManager::exists(); });
    if (textRef) textRef->text = std::to_string(SaveManager::instance()->saveObject.testCounter);
}
