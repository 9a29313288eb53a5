/*
 * Tests coroutine helpers that fade, scale, move, blink and wait, by recording a value and the
 * running state frame by frame. A routine takes its first step when it is started and one more
 * with each engine step, so a trace shows both the values written and the exact frame in which the
 * routine ends. The helpers differ on purpose in these endings: some write a final value, some do
 * not, and some stay alive for one more frame. Code that waits on a routine depends on that
 * timing, so the traces fix it.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/core/RoutineUtils.h"

namespace {

using engine::AnimationCurve;
using engine::Routine;
using engine::RoutineHandle;

// Empty on purpose: routines are started on a component, and this one brings no behaviour of its
// own into the traces.
struct Host : engine::Component {};

// One value per frame plus whether the routine was still running after that frame.
struct Frame {
    float value;
    bool running;
};
using Trace = std::vector<Frame>;

// A quarter-second frame makes every elapsed time exact in float, so frame counts are unambiguous.
constexpr float kDt = 0.25f;

class RoutineUtilsTest : public ::testing::Test {
protected:
    RoutineUtilsTest() {
        obj = engine::SceneObject::Create("ui");
        host = obj->AddComponent<Host>();
        graphic = obj->AddComponent<engine::Graphic>();
    }

    // Frame 0 is the state right after starting (the first step runs at once); frame i after Step i.
    Trace Run(Routine routine, const std::function<float()>& read, int frames) {
        // The first step has already run when this returns, so a helper that sets a starting value
        // shows it in frame 0.
        RoutineHandle h = host->StartRoutine(std::move(routine));
        // The trace ends up with frames + 1 entries, which is the length the expected lists need.
        Trace trace{{read(), h.running()}};
        for (int i = 0; i < frames; ++i) {
            engine.Step(kDt);
            trace.push_back({read(), h.running()});
        }
        return trace;
    }
    float Alpha() const { return graphic->color.a; }

    engine::Engine engine;
    engine::SceneObject* obj = nullptr;
    Host* host = nullptr;
    engine::Graphic* graphic = nullptr;
};

void ExpectTrace(const Trace& actual, const Trace& expected) {
    // Stops this helper before the loop can index past the shorter trace; the test that called it
    // carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].value, expected[i].value, 1e-5f) << "frame " << i;
        EXPECT_EQ(actual[i].running, expected[i].running) << "frame " << i;
    }
}

TEST_F(RoutineUtilsTest, FadeGraphicEndsOnTheTargetAndFinishesOneFrameLater) {
    graphic->color = {0.2f, 0.4f, 0.6f, 0.0f};
    Trace trace = Run(RoutineUtils::FadeGraphic(graphic, 1, 0, 1), [&] { return Alpha(); }, 6);
    // Steps at t = 0, 0.25 .. 1; final write of 1 in frame 5; finished in frame 6.
    ExpectTrace(trace, {{0, true}, {0.25f, true}, {0.5f, true}, {0.75f, true}, {1, true}, {1, true}, {1, false}});
    EXPECT_EQ(Alpha(), 1.0f);
    // Setting both alphas to 0 leaves red, green and blue to compare, which the fade must not
    // touch.
    EXPECT_EQ(graphic->color.WithAlpha(0), engine::Color(0.2f, 0.4f, 0.6f, 0));
}

// Fades run on unscaled time: two frames of 0.25 s give 0.5 at scale 1 and at scale 0.5 alike. At
// 0.009 the game counts as paused and the fade stays at its start without ending.
TEST_F(RoutineUtilsTest, TimeScaleDoesNotSlowFadesButNearZeroFreezesThem) {
    struct Case {
        float timeScale;
        float alphaAfterTwoFrames;
    };
    for (Case c : {Case{1, 0.5f}, Case{0.5f, 0.5f}, Case{0.009f, 0}}) {
        graphic->color.a = 0;
        engine::Time::timeScale = c.timeScale;
        Trace trace = Run(RoutineUtils::FadeGraphic(graphic, 1, 0, 1), [&] { return Alpha(); }, 2);
        EXPECT_NEAR(trace.back().value, c.alphaAfterTwoFrames, 1e-5f) << "time scale " << c.timeScale;
        EXPECT_TRUE(trace.back().running);
        // The one second fade is still running here; left alone, it would go on writing alpha
        // during the next case.
        host->StopAllRoutines();
    }
}

// Each graphic heads for its own start alpha times the factor, and at the end all are set to the
// factor itself. The parent goes from 1 to 0.2 without a jump, but the child reaches 0.1 and then
// jumps up to 0.2.
TEST_F(RoutineUtilsTest, FadeAllChildrenScalesByTheFactorThenSetsItAbsolutely) {
    graphic->color.a = 1;
    auto* child = engine::SceneObject::Create("child", &obj->transform())->AddComponent<engine::Graphic>();
    child->color.a = 0.5f;
    auto* hiddenObj = engine::SceneObject::Create("hidden", &obj->transform());
    auto* hidden = hiddenObj->AddComponent<engine::Graphic>();
    hidden->color.a = 0.7f;
    hiddenObj->SetActive(false);

    Trace childTrace = Run(RoutineUtils::FadeAllChildren(obj, 1, 0.2f), [&] { return child->color.a; }, 6);
    // Towards 0.5 x 0.2 = 0.1, then the final step jumps to 0.2.
    ExpectTrace(childTrace, {{0.5f, true}, {0.4f, true}, {0.3f, true}, {0.2f, true}, {0.1f, true}, {0.2f, true},
                             {0.2f, false}});
    EXPECT_FLOAT_EQ(Alpha(), 0.2f);
    EXPECT_FLOAT_EQ(hidden->color.a, 0.7f);  // inactive graphics are left alone
}

// With a linear curve both forms give the same values on the way down, so only the ending differs.
// The plain form puts the start alpha of 0.8 back in the frame in which it finishes; the curve
// form leaves 0.
TEST_F(RoutineUtilsTest, FadeOutGraphicRestoresTheStartAlphaButTheCurveFormEndsAtZero) {
    struct Case {
        bool withCurve;
        float endAlpha;
    };
    for (Case c : {Case{false, 0.8f}, Case{true, 0}}) {
        graphic->color.a = 0.8f;
        Routine r = c.withCurve ? RoutineUtils::FadeOutGraphic(graphic, AnimationCurve::Linear(0, 0, 1, 1), 1)
                                : RoutineUtils::FadeOutGraphic(graphic, 1);
        Trace trace = Run(std::move(r), [&] { return Alpha(); }, 6);
        // Count-down t = 1 .. 0, final 0 in frame 5, then the end one frame later.
        ExpectTrace(trace, {{0.8f, true}, {0.6f, true}, {0.4f, true}, {0.2f, true}, {0, true}, {0, true},
                            {c.endAlpha, false}});
    }
}

// Steps fall at 0, 0.25, 0.5 and 0.75 s; the next, at 1.0 s, is past the 0.9 s duration and writes
// nothing. The graphic is left at 0.75 / 0.9, about 0.83, and the routine ends one frame after
// that.
TEST_F(RoutineUtilsTest, FadeGraphicWithCurveWritesNoFinalValue) {
    graphic->color.a = 0;
    // 0.9 s: the last step is at t = 0.75, so the curve never reaches its end.
    Trace trace = Run(RoutineUtils::FadeGraphicWithCurve(graphic, AnimationCurve::Linear(0, 0, 1, 1), 0.9f, 0, 1),
                      [&] { return Alpha(); }, 5);
    EXPECT_NEAR(trace.back().value, 0.75f / 0.9f, 1e-5f);
    EXPECT_FALSE(trace.back().running);
    EXPECT_TRUE(trace[4].running);
}

TEST_F(RoutineUtilsTest, FadeMeshRendererFadesEmissionWithTheSquareOfAlpha) {
    auto* renderer = obj->AddComponent<engine::MeshRenderer>();
    renderer->material()->color = {1, 0.5f, 0.2f, 1};
    host->StartRoutine(RoutineUtils::FadeMeshRenderer(renderer, 1, 1, 0));
    engine.Step(kDt);
    engine.Step(kDt);  // t = 0.5: a = 0.5
    engine::Material& material = *renderer->material();
    EXPECT_EQ(material.color, engine::Color(1, 0.5f, 0.2f, 0.5f));
    // All four channels are the faded colour times 0.375, which is 1.5 x 0.5 squared: red 1 gives
    // 0.375, green 0.5 gives 0.1875, and the alpha of 0.5 also gives 0.1875.
    engine::Color emission = material.GetColor("_EmissionColor");
    EXPECT_FLOAT_EQ(emission.r, 0.375f);
    EXPECT_FLOAT_EQ(emission.g, 0.1875f);
    EXPECT_FLOAT_EQ(emission.b, 0.075f);
    EXPECT_FLOAT_EQ(emission.a, 0.1875f);
    for (int i = 0; i < 4; ++i) engine.Step(kDt);
    EXPECT_EQ(renderer->material()->color.a, 0.0f);
}

TEST_F(RoutineUtilsTest, FadeMeshRendererEndsQuietlyWhenItsRendererIsDestroyed) {
    auto* other = engine::SceneObject::Create("mesh");
    auto* renderer = other->AddComponent<engine::MeshRenderer>();
    // The routine runs on the host while the renderer sits on another object, so destroying that
    // object does not stop the routine by itself.
    RoutineHandle h = host->StartRoutine(RoutineUtils::FadeMeshRenderer(renderer, 1, 1, 0));
    engine.Step(kDt);
    engine::DestroyImmediate(other);  // its own material goes with it
    for (int i = 0; i < 6; ++i) engine.Step(kDt);
    EXPECT_FALSE(h.running());
}

// The final scale is the target times the curve's value at 1. From 2 to 1 with a curve ending at
// 0.5 that gives 0.5, so a curve that does not end at 1 misses the target.
TEST_F(RoutineUtilsTest, ScaleTransformEndsAtToTimesTheCurveEnd) {
    struct Case {
        float from, to, curveEnd, endScale;
    };
    for (Case c : {Case{1, 0, 0.5f, 0},      // to 0 ends at 0 whatever the curve
                   Case{1, 0, 1, 0},
                   Case{2, 1, 0.5f, 0.5f}})  // the end is to x curve(1), not the curve's value
    {
        obj->transform().SetLocalScale(glm::vec3(c.from));
        Trace trace = Run(RoutineUtils::ScaleTransform(&obj->transform(), AnimationCurve::Linear(0, 0, 1, c.curveEnd), 1,
                                                       c.from, c.to),
                          [&] { return obj->transform().localScale().x; }, 5);
        EXPECT_NEAR(trace[4].value, c.endScale, 1e-5f) << c.from << " -> " << c.to;
        EXPECT_TRUE(trace[4].running);  // final in frame 4 (t < T loop), done one frame later
        EXPECT_FALSE(trace[5].running);
        EXPECT_EQ(obj->transform().localScale(), glm::vec3(c.endScale));
    }
}

// The same curve is read forwards for up, ending at 2, and backwards for down, ending at 0.5. Z is
// 0 from the first step and stays so, whatever it was before.
TEST_F(RoutineUtilsTest, ScaleUpAndDownFlattenZ) {
    struct Case {
        bool up;
        float endScale;
    };
    AnimationCurve curve = AnimationCurve::Linear(0, 0.5f, 1, 2);
    for (Case c : {Case{true, 2}, Case{false, 0.5f}}) {
        obj->transform().SetLocalScale(glm::vec3(1));
        Routine r = c.up ? RoutineUtils::ScaleUpTransform(&obj->transform(), curve, 1)
                         : RoutineUtils::ScaleDownTransform(&obj->transform(), curve, 1);
        host->StartRoutine(std::move(r));
        EXPECT_EQ(obj->transform().localScale().z, 0.0f);
        for (int i = 0; i < 6; ++i) engine.Step(kDt);
        EXPECT_EQ(obj->transform().localScale(), glm::vec3(c.endScale, c.endScale, 0)) << (c.up ? "up" : "down");
    }
}

// The angle is an amount to turn, not a target: 10 + 40 = 50, in steps of 10 degrees. The routine
// finishes in frame 5, a frame earlier than FadeGraphic with the same duration.
TEST_F(RoutineUtilsTest, RotateWithoutCurveTurnsZLinearlyAndEndsAtOnce) {
    obj->transform().SetEulerAngles({0, 0, 10});
    Trace trace = Run(RoutineUtils::RotateObjectWithAngle(obj, 40, 1), [&] { return obj->transform().eulerAngles().z; },
                      5);
    ExpectTrace(trace, {{10, true}, {20, true}, {30, true}, {40, true}, {50, true}, {50, false}});
}

// The curve gives 2t, so t = 0.25 is half way, at x = 2, and t = 0.5 already reaches 4. Later
// values such as 1.5 are clamped to 1, so x stays at 4 for the rest of the time.
TEST_F(RoutineUtilsTest, TranslatePositionClampsTheCurveAndEndsAtOnceOnTheTarget) {
    obj->transform().SetPosition({0, 0, 0});
    // The curve overshoots to 2; the position never passes the target.
    Trace trace = Run(RoutineUtils::TranslatePosition(obj, {4, 0, 0}, AnimationCurve::Linear(0, 0, 1, 2), 1),
                      [&] { return obj->transform().position().x; }, 5);
    ExpectTrace(trace, {{0, true}, {2, true}, {4, true}, {4, true}, {4, true}, {4, false}});
}

// The factor applies to the scale found at the start: y goes from 2 to 3 x 2 = 6 and back. X and y
// return to their base values, but z is left at 0.
TEST_F(RoutineUtilsTest, BlinkPulsesOnceThenCallsBackAfterTheEndOfFrame) {
    obj->transform().SetLocalScale({1, 2, 1});
    int finished = 0;
    Trace trace = Run(RoutineUtils::BlinkGraphics(graphic, 3, 1, [&] { ++finished; }),
                      [&] { return obj->transform().localScale().y; }, 8);
    // Grow over t = 0 .. 0.5, hold the peak a step, shrink back, rest at the base.
    ExpectTrace(trace, {{2, true}, {4, true}, {6, true}, {6, true}, {6, true}, {4, true}, {2, true}, {2, true},
                        {2, false}});
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(obj->transform().localScale(), glm::vec3(1, 2, 0));
}

TEST_F(RoutineUtilsTest, AudioFadesEndWithTheirCallback) {
    auto* audio = obj->AddComponent<engine::AudioSource>();
    int done = 0;
    // A start volume other than 0 shows that the fade in ignores it and begins from silence.
    audio->volume = 0.3f;
    Trace in = Run(RoutineUtils::FadeInAudioSource(audio, 1, 0.8f, [&] { ++done; }), [&] { return audio->volume; }, 4);
    // Starts from 0; t < T loop; the final write ends the routine in the same step.
    ExpectTrace(in, {{0, true}, {0.2f, true}, {0.4f, true}, {0.6f, true}, {0.8f, false}});
    EXPECT_EQ(done, 1);

    // Starts from the 0.8 left by the fade in and falls by 0.1 a frame. The 0.4 due at t = 1 is
    // never written, so a caller that needs that exact volume must set it in the callback.
    Trace out = Run(RoutineUtils::FadeOutAudioSource(audio, 1, 0.4f, [&] { ++done; }), [&] { return audio->volume; }, 5);
    // No final write: the volume stays at the t = 0.75 value; a frame passes after the callback.
    ExpectTrace(out, {{0.8f, true}, {0.7f, true}, {0.6f, true}, {0.5f, true}, {0.5f, true}, {0.5f, false}});
    EXPECT_EQ(done, 2);
}

// Two frames make 0.5 s of real time, and the routine finishes in the third. On the slowed game
// clock each frame would count as 0.0625 s and the wait would take eight.
TEST_F(RoutineUtilsTest, WaitForRealSecondsIgnoresTimeScale) {
    engine::Time::timeScale = 0.25f;
    Trace trace = Run(RoutineUtils::WaitForRealSeconds(0.5f), [] { return 0.0f; }, 3);
    EXPECT_TRUE(trace[2].running);
    EXPECT_FALSE(trace[3].running);
}

// The target is destroyed between two steps, and the very next step must end the routine instead
// of writing to it.
TEST_F(RoutineUtilsTest, ADestroyedTargetEndsTheFadeQuietly) {
    auto* otherObj = engine::SceneObject::Create("other");
    auto* other = otherObj->AddComponent<engine::Graphic>();
    RoutineHandle h = host->StartRoutine(RoutineUtils::FadeGraphic(other, 1, 0, 1));
    engine.Step(kDt);
    engine::DestroyImmediate(otherObj);
    engine.Step(kDt);
    EXPECT_FALSE(h.running());
}

class PressReleaseTest : public RoutineUtilsTest {
protected:
    // The base class constructor has already run, so the engine exists by the time input is
    // installed on it.
    PressReleaseTest() { engine::Input::Install(engine); }
    void Pointer(engine::PointerEventType type) {
        // Queueing alone delivers nothing; the step that follows carries the event to the
        // listener, so each call costs one frame.
        engine::Input::Queue({type, {10, 10}, 0});
        engine.Step(kDt);
    }
    std::string events;
};

TEST_F(PressReleaseTest, ReleaseAfterAPressEndsTheListenerAFrameLater) {
    RoutineHandle h = host->StartRoutine(
        RoutineUtils::ListenForPressReleasePair([&] { events += "press "; }, [&] { events += "release "; }));
    Pointer(engine::PointerEventType::Down);
    Pointer(engine::PointerEventType::Cancel);  // a cancelled touch changes nothing
    Pointer(engine::PointerEventType::Down);
    Pointer(engine::PointerEventType::Up);
    // Each press calls back, not just the first, and the cancel between them neither counts as a
    // release nor produces any text.
    EXPECT_EQ(events, "press press release ");
    EXPECT_TRUE(h.running());
    engine.Step(kDt);
    EXPECT_FALSE(h.running());
}

// The release callback may be null, but the press callback is required. Without it the routine
// logs an error and ends in its first step, so it is no longer running when StartRoutine returns.
TEST_F(PressReleaseTest, ReleaseWithoutPressIsIgnoredAndAMissingPressCallbackIsAnError) {
    RoutineHandle h = host->StartRoutine(RoutineUtils::ListenForPressReleasePair([&] { events += "press "; }, nullptr));
    Pointer(engine::PointerEventType::Up);
    EXPECT_TRUE(h.running());

    // Must exist before the routine is started, because the error is logged during that call.
    engine::LogCapture log;
    RoutineHandle broken = host->StartRoutine(RoutineUtils::ListenForPressReleasePair(nullptr, nullptr));
    EXPECT_FALSE(broken.running());
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "ListenForPressReleasePair needs a press callback"));
}

}  // namespace
