/*
 * Drives the global time scale and the vignette through one slow-motion cycle. Cancelling starts
 * the revert routine, which starts the fade as a second one; disabling stops both and finishes
 * their work at once.
 */
#include "game/camera/PerformSlowdown.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/core/RoutineUtils.h"

void PerformSlowdown::SetVignetteShown(bool shown) {
    if (vignetteImage) vignetteImage->sceneObject().SetActive(shown);
}

void PerformSlowdown::ActivateSlowdown() {
    isSlowdownActive = true;
    engine::Time::timeScale = slowTimeScale;
    SetVignetteShown(true);
}

void PerformSlowdown::CancelSlowdown() {
    if (!isSlowdownActive) return;
    isSlowdownActive = false;
    revert_ = StartRoutine(RevertTimeScale());
}

engine::Routine PerformSlowdown::RevertTimeScale() {
    fade_ = StartRoutine(FadeOutVignette());
    // The step uses scaled time, so it grows with the scale itself: at 0.1, a real frame of 1/60 s
    // adds about 0.0083 with a length of 0.2. The final assignment removes any overshoot past 1.
    for (;;) {
        // A length of 0 (or less) is an instant way back, not a division by zero.
        if (slowdownLen > 0) engine::Time::timeScale += engine::Time::deltaTime / slowdownLen;
        if (!(slowdownLen > 0) || engine::Time::timeScale >= 1) {
            engine::Time::timeScale = 1;
            co_return;
        }
        co_await engine::WaitForEndOfFrame();
    }
}

engine::Routine PerformSlowdown::FadeOutVignette() {
    if (vignetteImage) fadeFromAlpha_ = vignetteImage->color.a;
    co_await StartRoutine(RoutineUtils::FadeOutGraphic(vignetteImage, slowdownLen));
    SetVignetteShown(false);
}

void PerformSlowdown::OnDisable() {
    // Read before the routines are stopped, because afterwards the handle could no longer tell
    // that a fade was cut short and the alpha needs restoring.
    bool fading = fade_.running();
    // Leaving early when idle keeps this component from overwriting a time scale set elsewhere.
    if (!isSlowdownActive && !revert_.running() && !fading) return;
    StopAllRoutines();  // the revert, the vignette's fade and the fade helper under it
    isSlowdownActive = false;
    engine::Time::timeScale = 1;
    if (fading && vignetteImage) vignetteImage->color.a = fadeFromAlpha_;
    SetVignetteShown(false);
}
