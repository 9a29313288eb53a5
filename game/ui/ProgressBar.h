#pragma once
#include <cstdint>
#include <string>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// A filled bar over an integer range, with an optional caption and an eased transition.
class ProgressBar : public engine::Component {
public:
    enum class TextDisplayOptions : int { NoText = 0, MinOutOfMax = 1, Percentage = 2 };

    engine::Ref<engine::Image> Background;  // filled image; its fill amount shows the value
    int32_t minValue = 0;
    int32_t maxValue = 500;
    engine::Ref<engine::Text> progressText;  // optional caption
    TextDisplayOptions textDisplayOptions = TextDisplayOptions::NoText;
    int32_t currentValue = 0;
    engine::AnimationCurve progressCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float ProgressIncreaseAnimTime = 0.2f;
    engine::RoutineHandle TransitionBar;  // the running transition, if any

    int32_t absoluteMaxVal() const { return maxValue - minValue; }
    int32_t absoluteCurrentVal() const { return currentValue - minValue; }
    bool IsAnimRunning() const { return TransitionBar.running(); }
    float FillAmount() const { return Background ? Background->fillAmount : 0.0f; }
    // The value's fraction of the range; 0 for an empty or reversed range.
    float GetPercentage() const;

    // Shows currentValue, with a transition when asked and the bar is active. A running transition
    // is cut short: the fill jumps to the new value first.
    void UpdateVisual(bool withAnim);
    void SetValueCurrent(int i_val, bool withAnim);
    // Store a range end; nothing is redrawn.
    void SetValueMin(int i_val) { minValue = i_val; }
    void SetValueMax(int i_val) { maxValue = i_val; }
    void SetMaxValue();
    // Writes the caption for a fill fraction.
    void UpdateText(float withValue);

    // The caption texts, shared with other number displays. Whole numbers round half away from zero.
    static std::string FormatWhole(float value);
    // The shortest text that reads back as the same float ("0.5", "1", "0.33333334").
    static std::string FormatGeneral(float value);

    void Awake() override;
    void OnDisable() override;

private:
    engine::Routine TransitionBarRoutine(float i_timer, float i_targetValue);
    void SetFill(float v) {
        if (Background) Background->fillAmount = v;
    }
};
