/*
 * Runs timed changes of alpha, color, scale, position, rotation and volume as coroutines, plus a
 * touch listener and a plain wait. A typical routine reads its starting values, then loops: turn
 * elapsed time into a fraction, write the interpolated value, suspend, add the step. Targets are
 * held as Ref and tested again after a suspension, because the object may be destroyed meanwhile;
 * the routine then usually ends early. The routines keep no common state, so two of them running
 * on one target overwrite each other's values.
 */
#include "game/core/RoutineUtils.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/core/TimeUtils.h"

using engine::AnimationCurve;
using engine::Color;
using engine::NextFrame;
using engine::Ref;
using engine::Routine;
using engine::WaitForEndOfFrame;

namespace {

// The timed loops below all advance by this value. They read it after their wait, so it belongs to
// the frame in which the routine resumes.
float Step() { return TimeUtils::UnscaledDeltaTime(); }

// t / T; a zero duration reads as the start instead of dividing by zero.
float Ratio(float t, float duration) { return duration > 0 ? t / duration : 0.0f; }

// The fraction is clamped, so a curve that overshoots 0..1 cannot push the result past a or b.
// Routines that need the overshoot do the arithmetic themselves.
float Lerp(float a, float b, float u) { return a + (b - a) * std::clamp(u, 0.0f, 1.0f); }

void SetAlpha(engine::Graphic& g, float alpha) { g.color.a = alpha; }

// Local scale of one blink step: x and y between the base and max times the base, z flattened.
glm::vec3 BlinkScale(float bx, float by, float max, float fx, float fy) {
    // With bx = 2, max = 1.5 and fx = 0.5, x runs from 2 to 3 and comes out as 2.5.
    return {Lerp(bx, bx * max, fx), Lerp(by, by * max, fy), 0.0f};
}

}  // namespace

// Takes effect at once, without a routine; a null graphic is ignored.
void RoutineUtils::HideAlpha(engine::Graphic* i_graphic) {
    if (i_graphic) SetAlpha(*i_graphic, 0.0f);
}

// Linear fade from one given alpha to another; the graphic's current alpha plays no part. A zero
// duration still makes one pass, showing i_fromAlpha until the wait ends, before the final value
// is written.
Routine RoutineUtils::FadeGraphic(Ref<engine::Graphic> i_graphic, float i_Fadetime, float i_fromAlpha, float i_toAlpha) {
    for (float t = 0; t <= i_Fadetime; t += Step()) {
        if (!i_graphic) co_return;
        SetAlpha(*i_graphic, Lerp(i_fromAlpha, i_toAlpha, Ratio(t, i_Fadetime)));
        co_await WaitForEndOfFrame();
    }
    // The loop rarely lands on the full duration: with a duration of 1 and steps of 0.4 it writes
    // the ratios 0, 0.4 and 0.8, then leaves at 1.2. The write below supplies the exact end value.
    if (!i_graphic) co_return;
    SetAlpha(*i_graphic, i_toAlpha);
    // Keeps the routine open one frame longer, so whatever waits for its end continues after the
    // final alpha has been set.
    co_await NextFrame();
}

// Same scheme as FadeGraphic, applied to a sprite renderer's color.
Routine RoutineUtils::FadeSprite(Ref<engine::SpriteRenderer> i_sprite, float i_Fadetime, float i_fromAlpha,
                                 float i_toAlpha) {
    for (float t = 0; t <= i_Fadetime; t += Step()) {
        if (!i_sprite) co_return;
        i_sprite->color.a = Lerp(i_fromAlpha, i_toAlpha, Ratio(t, i_Fadetime));
        co_await WaitForEndOfFrame();
    }
    if (!i_sprite) co_return;
    i_sprite->color.a = i_toAlpha;
    co_await NextFrame();
}

Routine RoutineUtils::FadeSpriteOnCurve(Ref<engine::SpriteRenderer> i_sprite, AnimationCurve i_Animation,
                                        float i_Fadetime, float i_fromAlpha, float i_toAlpha) {
    for (float t = 0; t <= i_Fadetime; t += Step()) {
        if (!i_sprite) co_return;
        // Not clamped: a curve value of 1.2 carries the alpha 20% of the way beyond i_toAlpha,
        // until the closing write brings it back.
        i_sprite->color.a = i_fromAlpha + i_Animation.Evaluate(Ratio(t, i_Fadetime)) * (i_toAlpha - i_fromAlpha);
        co_await WaitForEndOfFrame();
    }
    if (!i_sprite) co_return;
    i_sprite->color.a = i_toAlpha;
    co_await NextFrame();
}

Routine RoutineUtils::FadeGraphicWithCurve(Ref<engine::Graphic> i_graphic, AnimationCurve curve, float i_Fadetime,
                                           float i_fromAlpha, float i_toAlpha) {
    for (float t = 0; t <= i_Fadetime; t += Step()) {
        if (!i_graphic) co_return;
        // The curve value is the share of the way travelled: from 1 to 0 with a value of 0.25
        // gives 0.75. It is not clamped either.
        SetAlpha(*i_graphic, i_fromAlpha + (i_toAlpha - i_fromAlpha) * curve.Evaluate(Ratio(t, i_Fadetime)));
        co_await WaitForEndOfFrame();
    }
    co_await NextFrame();
}

Routine RoutineUtils::FadeMeshRenderer(Ref<engine::Renderer> i_mesh, float i_Fadetime, float i_fromAlpha,
                                       float i_toAlpha) {
    // The renderer's own material, looked up at every step: it goes with the renderer, and a
    // destroyed renderer ends the fade quietly.
    if (!i_mesh) co_return;
    // Only the color is kept across frames. Each step derives from this copy, so the scaling never
    // builds on the result of the step before.
    const Color start = i_mesh->material()->color;
    for (float t = 0; t <= i_Fadetime; t += Step()) {
        if (!i_mesh) co_return;
        engine::Material* m = i_mesh->material();
        float a = Lerp(i_fromAlpha, i_toAlpha, Ratio(t, i_Fadetime));
        Color main = start.WithAlpha(a);
        m->color = main;
        // Emission dims together with the alpha: at a = 0.5 the color is multiplied by 0.5 and
        // then by 0.75, 0.375 in all.
        m->SetColor("_EmissionColor", main * a * 0.75f);
        co_await WaitForEndOfFrame();
    }
    if (!i_mesh) co_return;
    i_mesh->material()->color.a = i_toAlpha;
    co_await NextFrame();
}

Routine RoutineUtils::FadeAllChildren(Ref<engine::SceneObject> i_parent, float i_Fadetime, float i_toAlpha) {
    if (!i_parent) co_return;
    struct Faded {
        Ref<engine::Graphic> graphic;
        float startAlpha = 0;
    };
    // The usual few graphics are held in the routine's own frame; more go to the heap.
    constexpr size_t kHeld = 32;
    // The graphics are collected once, before the first wait. One added under the parent later is
    // not faded, and one destroyed later is skipped while the others go on.
    std::array<Faded, kHeld> held;
    std::vector<Faded> more;
    size_t count = 0;
    i_parent->ForEachInChildren<engine::Graphic>(false, [&](engine::Graphic* g) {
        if (count < kHeld)
            held[count] = {g, g->color.a};
        else
            more.push_back({g, g->color.a});
        ++count;
    });
    // count also includes the graphics in the vector, hence the min: with 40 graphics it visits 32
    // in the array and 8 in the vector, and never indexes past the array.
    auto each = [&](auto&& f) {
        for (size_t i = 0; i < std::min(count, kHeld); ++i) f(held[i]);
        for (const Faded& x : more) f(x);
    };

    for (float t = 0; t <= i_Fadetime; t += Step()) {
        float u = Ratio(t, i_Fadetime);
        each([&](const Faded& f) {
            if (f.graphic) SetAlpha(*f.graphic, Lerp(f.startAlpha, f.startAlpha * i_toAlpha, u));
        });
        co_await WaitForEndOfFrame();
    }
    each([&](const Faded& f) {
        if (f.graphic) SetAlpha(*f.graphic, i_toAlpha);
    });
    co_await NextFrame();
}

// Writes the whole color, so the alpha too comes from the two given colors and not from the
// graphic.
Routine RoutineUtils::FadeGraphicColor(Ref<engine::Graphic> i_graphic, float i_Fadetime, Color i_fromColor,
                                       Color i_toColor) {
    for (float t = 0; t <= i_Fadetime; t += Step()) {
        if (!i_graphic) co_return;
        i_graphic->color = Color::Lerp(i_fromColor, i_toColor, Ratio(t, i_Fadetime));
        co_await WaitForEndOfFrame();
    }
    if (!i_graphic) co_return;
    i_graphic->color = i_toColor;
    co_await NextFrame();
}

Routine RoutineUtils::FadeInGraphic(Ref<engine::Graphic> i_graphic, float i_Fadetime) {
    if (!i_graphic) co_return;
    // The alpha found here is the target of the fade: 0.8 gives 0.4 halfway. The graphic must
    // therefore carry its full alpha when the routine starts; one that starts at 0 stays
    // invisible.
    const float a0 = i_graphic->color.a;
    for (float t = 0; t <= i_Fadetime; t += Step()) {
        if (!i_graphic) co_return;
        SetAlpha(*i_graphic, a0 * Lerp(0, 1, Ratio(t, i_Fadetime)));
        co_await WaitForEndOfFrame();
    }
    if (!i_graphic) co_return;
    SetAlpha(*i_graphic, a0);
    co_await NextFrame();
}

Routine RoutineUtils::FadeOutGraphic(Ref<engine::Graphic> i_graphic, float i_Fadetime) {
    if (!i_graphic) co_return;
    const float a0 = i_graphic->color.a;
    // Time runs backwards, so the ratio falls from 1 to 0. With a duration of 1 and steps of 0.3
    // the last pass is at 0.1, which is why an explicit 0 follows the loop.
    for (float t = i_Fadetime; t >= 0; t -= Step()) {
        if (!i_graphic) co_return;
        SetAlpha(*i_graphic, a0 * Lerp(0, 1, Ratio(t, i_Fadetime)));
        co_await WaitForEndOfFrame();
    }
    if (!i_graphic) co_return;
    SetAlpha(*i_graphic, 0);
    co_await NextFrame();
    // The starting alpha returns after a frame at 0, so a later fade-in finds its target again. A
    // caller that wants the graphic to stay hidden has to hide it by other means.
    if (i_graphic) SetAlpha(*i_graphic, a0);
}

// The curve scales the starting alpha; whatever its value at 1, the fade ends on that starting
// alpha.
Routine RoutineUtils::FadeInGraphic(Ref<engine::Graphic> i_graphic, AnimationCurve i_animation, float i_Fadetime) {
    if (!i_graphic) co_return;
    const float a0 = i_graphic->color.a;
    for (float t = 0; t <= i_Fadetime; t += Step()) {
        if (!i_graphic) co_return;
        SetAlpha(*i_graphic, a0 * i_animation.Evaluate(Ratio(t, i_Fadetime)));
        co_await WaitForEndOfFrame();
    }
    if (!i_graphic) co_return;
    SetAlpha(*i_graphic, a0);
    co_await NextFrame();
}

// Reads the curve from its end back to its start, so the rising curve of a fade-in serves here as
// well. The alpha is left at 0 afterwards, unlike in the overload without a curve.
Routine RoutineUtils::FadeOutGraphic(Ref<engine::Graphic> i_graphic, AnimationCurve i_animation, float i_Fadetime) {
    if (!i_graphic) co_return;
    const float a0 = i_graphic->color.a;
    for (float t = i_Fadetime; t >= 0; t -= Step()) {
        if (!i_graphic) co_return;
        SetAlpha(*i_graphic, a0 * i_animation.Evaluate(Ratio(t, i_Fadetime)));
        co_await WaitForEndOfFrame();
    }
    if (!i_graphic) co_return;
    SetAlpha(*i_graphic, 0);
    co_await NextFrame();
}

Routine RoutineUtils::ScaleUpTransform(Ref<engine::Transform> i_transform, AnimationCurve i_animation,
                                       float i_ScaleTime) {
    // The strict comparison keeps the loop short of the full duration, so the curve's value at 1
    // is written after it. A zero duration skips the loop and goes straight to that value.
    for (float t = 0; t < i_ScaleTime; t += Step()) {
        if (!i_transform) co_return;
        float c = i_animation.Evaluate(Ratio(t, i_ScaleTime));
        // The curve value is the scale itself, not a factor on the present one; z is set to 0 and
        // stays there.
        i_transform->SetLocalScale({c, c, 0});
        co_await WaitForEndOfFrame();
    }
    if (!i_transform) co_return;
    float end = i_animation.Evaluate(1);
    i_transform->SetLocalScale({end, end, 0});
    co_await NextFrame();
}

// Plays the curve backwards and settles on its value at 0, which need not be zero.
Routine RoutineUtils::ScaleDownTransform(Ref<engine::Transform> i_transform, AnimationCurve i_animation,
                                         float i_ScaleTime) {
    for (float t = i_ScaleTime; t >= 0; t -= Step()) {
        if (!i_transform) co_return;
        float c = i_animation.Evaluate(Ratio(t, i_ScaleTime));
        i_transform->SetLocalScale({c, c, 0});
        co_await WaitForEndOfFrame();
    }
    if (!i_transform) co_return;
    float end = i_animation.Evaluate(0);
    i_transform->SetLocalScale({end, end, 0});
    co_await NextFrame();
}

Routine RoutineUtils::ScaleTransform(Ref<engine::Transform> i_transform, AnimationCurve i_animation, float i_ScaleTime,
                                     float i_From, float i_To) {
    for (float t = 0; t < i_ScaleTime; t += Step()) {
        if (!i_transform) co_return;
        // Applied to all three axes alike: from 1 to 3 with a curve value of 0.5 gives 2.
        float s = i_From + i_animation.Evaluate(Ratio(t, i_ScaleTime)) * (i_To - i_From);
        i_transform->SetLocalScale(glm::vec3(s));
        co_await WaitForEndOfFrame();
    }
    if (!i_transform) co_return;
    i_transform->SetLocalScale(glm::vec3(i_To * i_animation.Evaluate(1)));
    co_await NextFrame();
}

Routine RoutineUtils::TranslatePosition(Ref<engine::SceneObject> sceneObject, glm::vec3 targetPos,
                                        AnimationCurve i_animation, float translateTime) {
    if (!sceneObject) co_return;
    const glm::vec3 p0 = sceneObject->transform().position();
    for (float t = 0; t <= translateTime; t += Step()) {
        if (!sceneObject) co_return;
        // Clamped, so the object never passes the target or backs away behind its starting point,
        // even on a curve that overshoots.
        float k = std::clamp(i_animation.Evaluate(Ratio(t, translateTime)), 0.0f, 1.0f);
        sceneObject->transform().SetPosition(p0 + (targetPos - p0) * k);
        co_await WaitForEndOfFrame();
    }
    if (sceneObject) sceneObject->transform().SetPosition(targetPos);
}

// Angle is relative and added to z: 30 with an Angle of 90 ends at 120. The sum is not wrapped, so
// 360 sweeps through a whole turn. x and y are written back from the starting values at each step,
// which overrides changes made to them elsewhere meanwhile.
Routine RoutineUtils::RotateObjectWithAngle(Ref<engine::SceneObject> i_sceneObject, float Angle, float i_moveTime,
                                            std::optional<AnimationCurve> i_rotateCurve) {
    if (!i_sceneObject) co_return;
    const glm::vec3 e0 = i_sceneObject->transform().eulerAngles();
    for (float t = 0; t <= i_moveTime; t += Step()) {
        if (!i_sceneObject) co_return;
        float u = Ratio(t, i_moveTime);
        if (i_rotateCurve) u = i_rotateCurve->Evaluate(u);
        i_sceneObject->transform().SetEulerAngles({e0.x, e0.y, Lerp(e0.z, e0.z + Angle, u)});
        co_await WaitForEndOfFrame();
    }
    if (i_sceneObject) i_sceneObject->transform().SetEulerAngles({e0.x, e0.y, e0.z + Angle});
}

Routine RoutineUtils::BlinkGraphics(Ref<engine::Graphic> i_graphicsObj, float i_maxBlinkSize, float i_blinkTime,
                                    RoutineFinishedCallback i_blinkFinished) {
    if (!i_graphicsObj) co_return;
    // The scale found here counts as the resting size. A blink started while another is still
    // running would take the enlarged scale as its base.
    const glm::vec3 base = i_graphicsObj->transform().localScale();
    const float half = i_blinkTime / 2;
    // Returns false once the graphic is gone, which ends the routine without calling the callback.
    auto write = [&](float u) {
        if (i_graphicsObj) i_graphicsObj->transform().SetLocalScale(BlinkScale(base.x, base.y, i_maxBlinkSize, u, u));
        return bool(i_graphicsObj);
    };
    for (float t = 0; t <= half; t += Step()) {
        if (!write(Ratio(t, half))) co_return;
        co_await WaitForEndOfFrame();
    }
    // Writes the peak explicitly, since the growing loop may stop short of half.
    if (!i_graphicsObj) co_return;
    i_graphicsObj->transform().SetLocalScale({i_maxBlinkSize * base.x, i_maxBlinkSize * base.y, 0});
    co_await WaitForEndOfFrame();
    for (float t = half; t >= 0; t -= Step()) {
        if (!write(Ratio(t, half))) co_return;
        co_await WaitForEndOfFrame();
    }
    if (!i_graphicsObj) co_return;
    i_graphicsObj->transform().SetLocalScale({base.x, base.y, 0});
    co_await WaitForEndOfFrame();
    // Called after the resting size has lasted to the end of a frame. The graphic is not tested
    // again, so the callback still runs if it vanished during that last wait.
    if (i_blinkFinished) i_blinkFinished();
}

Routine RoutineUtils::BlinkSceneObject(Ref<engine::SceneObject> i_sceneObject, float i_maxBlinkSize, float i_blinkTime,
                                       std::optional<AnimationCurve> i_animationCurveX,
                                       std::optional<AnimationCurve> i_animationCurveY) {
    if (!i_sceneObject) co_return;
    const glm::vec3 base = i_sceneObject->transform().localScale();
    const float half = i_blinkTime / 2;
    // Each axis may follow its own curve; an axis without one moves linearly. The shrinking half
    // feeds u from 1 down to 0, so it retraces the same curves.
    auto write = [&](float u) {
        if (!i_sceneObject) return false;
        float fx = i_animationCurveX ? i_animationCurveX->Evaluate(u) : u;
        float fy = i_animationCurveY ? i_animationCurveY->Evaluate(u) : u;
        i_sceneObject->transform().SetLocalScale(BlinkScale(base.x, base.y, i_maxBlinkSize, fx, fy));
        return true;
    };
    for (float t = 0; t <= half; t += Step()) {
        if (!write(Ratio(t, half))) co_return;
        co_await WaitForEndOfFrame();
    }
    if (!i_sceneObject) co_return;
    i_sceneObject->transform().SetLocalScale({i_maxBlinkSize * base.x, i_maxBlinkSize * base.y, 0});
    co_await WaitForEndOfFrame();
    for (float t = half; t >= 0; t -= Step()) {
        if (!write(Ratio(t, half))) co_return;
        co_await WaitForEndOfFrame();
    }
    co_await WaitForEndOfFrame();
    if (i_sceneObject) i_sceneObject->transform().SetLocalScale({base.x, base.y, 0});
}

Routine RoutineUtils::FadeInAudioSource(Ref<engine::AudioSource> i_audioSource, float i_fadeInDuration,
                                        float i_MaxVolume, RoutineFinishedCallback i_fadeOutFinishedCB) {
    if (!i_audioSource) co_return;
    i_audioSource->volume = 0;
    // The strict comparison also protects the division below: a zero duration never enters the
    // loop, and the volume goes directly to i_MaxVolume.
    for (float t = 0; t < i_fadeInDuration; t += Step()) {
        if (!i_audioSource) co_return;
        i_audioSource->volume = t * i_MaxVolume / i_fadeInDuration;
        co_await WaitForEndOfFrame();
    }
    if (!i_audioSource) co_return;
    i_audioSource->volume = i_MaxVolume;
    // Runs in the same step that sets the full volume; a source destroyed during the fade ends the
    // routine without it.
    if (i_fadeOutFinishedCB) i_fadeOutFinishedCB();
}

Routine RoutineUtils::FadeOutAudioSource(Ref<engine::AudioSource> i_audioSource, float i_fadeOutDuration,
                                         float i_endVolume, RoutineFinishedCallback i_fadeOutFinishedCB) {
    if (!i_audioSource) co_return;
    const float start = i_audioSource->volume;
    for (float t = 0; t < i_fadeOutDuration; t += Step()) {
        if (!i_audioSource) co_return;
        float u = t / i_fadeOutDuration;
        // A linear blend: from 0.8 to 0.2 at u = 0.5 gives 0.8 - 0.4 + 0.1 = 0.5.
        i_audioSource->volume = start - u * start + u * i_endVolume;
        co_await WaitForEndOfFrame();
    }
    if (i_fadeOutFinishedCB) i_fadeOutFinishedCB();
    co_await NextFrame();
}

Routine RoutineUtils::ListenForPressReleasePair(RoutineFinishedCallback i_onPressCallback,
                                                RoutineFinishedCallback i_onReleaseCallback) {
    if (!i_onPressCallback) {
        engine::Log::Error("ListenForPressReleasePair needs a press callback; not listening");
        co_return;
    }
    // Set only by a touch seen to begin here, so lifting a finger that was already down when
    // listening started does not count as a release.
    bool pressed = false;
    for (;;) {
        bool released = false;
        if (engine::Input::touchCount() > 0) {
            engine::Touch touch = engine::Input::GetTouch(0);
            if (touch.phase == engine::TouchPhase::Began) {
                i_onPressCallback();
                pressed = true;
            } else if (touch.phase == engine::TouchPhase::Ended) {
                // Must read pressed before the next line clears it.
                released = pressed;
                pressed = false;
            }
        }
        if (released) {
            if (i_onReleaseCallback) i_onReleaseCallback();
            co_await NextFrame();
            co_return;
        }
        // Polls once per frame. Without this wait the endless loop would never hand control back.
        co_await NextFrame();
    }
}

Routine RoutineUtils::WaitForRealSeconds(float i_time) {
    // Waits whole frames, so it may overshoot: a time of 1 with steps of 0.4 takes three frames.
    // Zero still waits one frame, while a negative time returns at once.
    for (float t = 0; t <= i_time; t += Step()) co_await NextFrame();
}
