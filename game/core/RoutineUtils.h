#pragma once
#include <functional>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

// Stepped routines that animate one value over a duration. Each returns a routine for the caller to
// start (StartRoutine) and, if it likes, await. Arguments are captured when the routine is made; the
// first step runs when it is started. Time advances by TimeUtils::UnscaledDeltaTime, so time scale
// does not slow them (and a time scale below 0.01 freezes them).
//
// Each loop step writes the value, then waits for the end of the frame. "One frame" routines write
// their final value and finish at the next frame; the others finish in the step of the final write.
// A target that is destroyed while a routine runs ends that routine quietly.
class RoutineUtils {
public:
    RoutineUtils() = delete;

    using RoutineFinishedCallback = std::function<void()>;

    // Not a routine: alpha 0 at once, colour kept.
    static void HideAlpha(engine::Graphic* i_graphic);

    // Alpha from -> to, linear; ends at to.
    static engine::Routine FadeGraphic(engine::Ref<engine::Graphic> i_graphic, float i_Fadetime, float i_fromAlpha,
                                       float i_toAlpha);
    static engine::Routine FadeSprite(engine::Ref<engine::SpriteRenderer> i_sprite, float i_Fadetime, float i_fromAlpha,
                                      float i_toAlpha);
    static engine::Routine FadeSpriteOnCurve(engine::Ref<engine::SpriteRenderer> i_sprite, engine::AnimationCurve i_Animation,
                                             float i_Fadetime, float i_fromAlpha, float i_toAlpha);
    // Alpha along the curve; no final write (the last step's value stays).
    static engine::Routine FadeGraphicWithCurve(engine::Ref<engine::Graphic> i_graphic, engine::AnimationCurve curve,
                                                float i_Fadetime, float i_fromAlpha, float i_toAlpha);
    // Main colour alpha of the renderer's own material and an emission fading with it; ends
    // quietly when the renderer is destroyed.
    static engine::Routine FadeMeshRenderer(engine::Ref<engine::Renderer> i_mesh, float i_Fadetime, float i_fromAlpha,
                                            float i_toAlpha);
    // Every active graphic at or under the object, from its own alpha a0 towards a0 x factor; the
    // final step sets every alpha to i_toAlpha itself.
    static engine::Routine FadeAllChildren(engine::Ref<engine::SceneObject> i_parent, float i_Fadetime, float i_toAlpha);
    static engine::Routine FadeGraphicColor(engine::Ref<engine::Graphic> i_graphic, float i_Fadetime,
                                            engine::Color i_fromColor, engine::Color i_toColor);
    // From 0 up to the graphic's current alpha.
    static engine::Routine FadeInGraphic(engine::Ref<engine::Graphic> i_graphic, float i_Fadetime);
    // Down to 0, then (a frame later) back to the starting alpha: callers hide the graphic when it ends.
    static engine::Routine FadeOutGraphic(engine::Ref<engine::Graphic> i_graphic, float i_Fadetime);
    static engine::Routine FadeInGraphic(engine::Ref<engine::Graphic> i_graphic, engine::AnimationCurve i_animation,
                                         float i_Fadetime);
    // Curve form: counts down along the curve and ends at 0 (no restore).
    static engine::Routine FadeOutGraphic(engine::Ref<engine::Graphic> i_graphic, engine::AnimationCurve i_animation,
                                          float i_Fadetime);

    // Local scale (c, c, 0) along the curve, forwards / backwards.
    static engine::Routine ScaleUpTransform(engine::Ref<engine::Transform> i_transform, engine::AnimationCurve i_animation,
                                            float i_ScaleTime);
    static engine::Routine ScaleDownTransform(engine::Ref<engine::Transform> i_transform,
                                              engine::AnimationCurve i_animation, float i_ScaleTime);
    // Uniform scale from -> to along the curve; ends at i_To x curve(1).
    static engine::Routine ScaleTransform(engine::Ref<engine::Transform> i_transform, engine::AnimationCurve i_animation,
                                          float i_ScaleTime, float i_From, float i_To);
    // World position towards the target along the (clamped) curve; ends exactly on the target.
    static engine::Routine TranslatePosition(engine::Ref<engine::SceneObject> sceneObject, glm::vec3 targetPos,
                                             engine::AnimationCurve i_animation, float translateTime);
    // Turns the world z angle by Angle degrees, linearly or along the curve.
    static engine::Routine RotateObjectWithAngle(engine::Ref<engine::SceneObject> i_sceneObject, float Angle,
                                                 float i_moveTime,
                                                 std::optional<engine::AnimationCurve> i_rotateCurve = std::nullopt);
    // One pulse of the local x/y scale up to max x and back; z is set to 0.
    static engine::Routine BlinkGraphics(engine::Ref<engine::Graphic> i_graphicsObj, float i_maxBlinkSize,
                                         float i_blinkTime, RoutineFinishedCallback i_blinkFinished = nullptr);
    static engine::Routine BlinkSceneObject(engine::Ref<engine::SceneObject> i_sceneObject, float i_maxBlinkSize,
                                            float i_blinkTime,
                                            std::optional<engine::AnimationCurve> i_animationCurveX = std::nullopt,
                                            std::optional<engine::AnimationCurve> i_animationCurveY = std::nullopt);

    static engine::Routine FadeInAudioSource(engine::Ref<engine::AudioSource> i_audioSource, float i_fadeInDuration,
                                             float i_MaxVolume, RoutineFinishedCallback i_fadeOutFinishedCB = nullptr);
    static engine::Routine FadeOutAudioSource(engine::Ref<engine::AudioSource> i_audioSource, float i_fadeOutDuration,
                                              float i_endVolume, RoutineFinishedCallback i_fadeOutFinishedCB = nullptr);

    // Watches the first touch: its start calls the press callback; its end after a press calls the
    // release callback and finishes the routine a frame later. The press callback is required.
    static engine::Routine ListenForPressReleasePair(RoutineFinishedCallback i_onPressCallback,
                                                     RoutineFinishedCallback i_onReleaseCallback);
    // A wait of real (unscaled) seconds.
    static engine::Routine WaitForRealSeconds(float i_time);
};
