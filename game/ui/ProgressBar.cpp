/*
 * Turns the value's place in its range into a fill amount and a caption, either at once or frame
 * by frame in a routine. Value changes meet in UpdateVisual, which ends a running transition
 * before starting another, so two routines never compete for the fill. TransitionBar marks the
 * running one and is cleared when it finishes, is cut short or the bar is disabled.
 */
#include "game/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FloatText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

float ProgressBar::GetPercentage() const {
    // Keeps the division below from a zero divisor. With a range of 100 to 500, a current value of
    // 200 gives 100 / 400 = 0.25.
    if (absoluteMaxVal() <= 0) return 0;
    return float(absoluteCurrentVal()) / float(absoluteMaxVal());
}

void ProgressBar::Awake() {
    // UpdateVisual returns early on an empty range, which leaves this 0 on show.
    SetFill(0);
    UpdateVisual(false);
}

void ProgressBar::OnDisable() { TransitionBar = {}; }

void ProgressBar::UpdateVisual(bool withAnim) {
    if (IsAnimRunning()) {
        if (absoluteMaxVal() > 0) SetFill(GetPercentage());
        StopRoutine(TransitionBar);
        TransitionBar = {};
    }
    // With no usable range, the fill and the caption stay as they were.
    if (absoluteMaxVal() <= 0) return;
    float target = GetPercentage();
    if (withAnim && sceneObject().activeInHierarchy() && isActiveAndEnabled()) {
        TransitionBar = StartRoutine(TransitionBarRoutine(ProgressIncreaseAnimTime, target));
        return;
    }
    SetFill(target);
    UpdateText(target);
}

void ProgressBar::SetValueCurrent(int i_val, bool withAnim) {
    currentValue = i_val;
    UpdateVisual(withAnim);
}

void ProgressBar::SetMaxValue() {
    currentValue = maxValue;
    UpdateVisual(true);
}

std::string ProgressBar::FormatWhole(float value) { return std::to_string(std::lround(value)); }

std::string ProgressBar::FormatGeneral(float value) { return engine::FormatFloat(value); }

void ProgressBar::UpdateText(float withValue) {
    switch (textDisplayOptions) {
        case TextDisplayOptions::Percentage:
            if (!progressText) return;
            progressText->sceneObject().SetActive(true);
            // Only the upper end is capped: 0.256 reads "26 %" and 1.2 reads "100 %".
            progressText->text = FormatWhole(std::min(withValue * 100, 100.0f)) + " %";
            break;
        case TextDisplayOptions::MinOutOfMax:
            if (!progressText) return;
            progressText->sceneObject().SetActive(true);
            progressText->text = FormatGeneral(withValue) + " / " + std::to_string(absoluteMaxVal());
            break;
        case TextDisplayOptions::NoText:
            if (progressText) progressText->sceneObject().SetActive(false);
            break;
    }
}

engine::Routine ProgressBar::TransitionBarRoutine(float i_timer, float i_targetValue) {
    float from = FillAmount();
    float t = 0;
    while (t < i_timer) {
        // A curve that overshoots is held to the span between start and target. From 0.2 to 0.6, a
        // curve value of 0.5 shows 0.4.
        float k = std::clamp(progressCurve.Evaluate(t / i_timer), 0.0f, 1.0f);
        float v = from + (i_targetValue - from) * k;
        SetFill(v);
        UpdateText(v);
        co_await engine::WaitForEndOfFrame();
        t += engine::Time::deltaTime;
    }
    // The loop ends without having drawn the full time, so the exact target is written here. A
    // timer of 0 skips the loop and its division and lands here directly.
    SetFill(i_targetValue);
    UpdateText(i_targetValue);
    TransitionBar = {};
}
