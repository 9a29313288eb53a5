#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

// Slow motion with a screen vignette: ActivateSlowdown drops the time scale to a tenth and shows
// the vignette; CancelSlowdown ramps the time scale back to 1 (on scaled time, so the way back
// itself starts slow) while the vignette fades out on real time. Both are meant for scene events,
// such as the press and release of a control.
class PerformSlowdown : public engine::Component {
public:
    static constexpr float slowTimeScale = 0.1f;

    engine::Ref<engine::Image> vignetteImage;  // full-screen, hidden while not slow
    bool isSlowdownActive = false;
    float slowdownLen = 0.2f;  // seconds of the way back and of the vignette fade

    void ActivateSlowdown();
    // Nothing unless slow motion is on.
    void CancelSlowdown();
    bool isReverting() const { return revert_.running(); }

    // Switched off (or gone with its scene) while slow or on the way back: normal speed at once,
    // so slow motion never outlives the component that started it.
    void OnDisable() override;

private:
    engine::Routine RevertTimeScale();
    engine::Routine FadeOutVignette();
    void SetVignetteShown(bool shown);

    engine::RoutineHandle revert_;
    engine::RoutineHandle fade_;
    float fadeFromAlpha_ = 1;  // the vignette's alpha when its fade began
};
