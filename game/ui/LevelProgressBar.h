#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/ui/ProgressBar.h"

// The level progress bar with the numbers of the current and the next level; follows the level events.
class LevelProgressBar : public engine::Component {
public:
    engine::Ref<engine::Text> progressTextRef;
    engine::Ref<ProgressBar> progressBarRef;
    engine::Ref<engine::Text> currentLevelTextRef;
    engine::Ref<engine::Text> nextLevelTextRef;

    // Range 0..100, level numbers from the save, progress 0.
    void ResetProgressBar();
    // Level numbers from the saved counter (already advanced by the save manager after a win).
    void UpdateLevelCounters(bool win);
    // The value with a leading "0" up to 9: 7 reads 07, 10 reads 10.
    static void SetLevelValueToTextCounter(engine::Text* text, int counterValue);
    static std::string LevelNumberText(int counterValue);
    // progress in 0..1: the bar takes the truncated percentage, the caption the rounded one.
    void OnLevelProgressed(float progress);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::Routine WaitForSaveAndReset();
};

// Shows the saved count of app starts once the save manager exists.
class CounterFromSave : public engine::Component {
public:
    engine::Ref<engine::Text> textRef;  // the text of this object, taken at start

    void Start() override;

private:
    engine::Routine WaitAndShow();
};
