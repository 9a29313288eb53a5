/*
 * Tests a shake that adds offsets to a transform and later takes them back, and a source that
 * hands out stress by distance. A call to InduceStress raises the trauma and starts a routine
 * whose first step runs inside the call; later engine steps lower the trauma and move the offsets.
 * Several tests therefore call Step(0) first, so that the first step sees a zero delta and the
 * trauma stays at the value just set. The offsets outlive the trauma by one step, so a shake is
 * over only when both are zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "game/camera/StressInducer.h"
#include "game/camera/StressReceiver.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Moves its object along x every frame, as a follow script would: motion of its own under the shake.
class Drifter : public Component {
public:
    // Adds to the current position instead of setting an absolute one, so an offset already in the
    // transform is carried along.
    void Update() override { transform().SetLocalPosition(transform().localPosition() + glm::vec3(Time::deltaTime, 0, 0)); }
};

class ShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject* o = SceneObject::Create("Camera");
        o->transform().SetLocalPosition({1, 2, 3});
        o->transform().SetLocalEulerAngles({20, 10, 0});
        receiver = o->AddComponent<StressReceiver>();
        // This step moves the clock on to kDt, which is why the absolute times expected below
        // start from kDt and not from zero.
        eng.Step(kDt);
    }
    // Steps until the receiver's routines have taken the offsets back; returns the game time used.
    double RunOut(int maxFrames = 600) {
        double start = Time::time;
        // Trauma alone is not enough to stop on: it reaches zero one step before the offsets are
        // taken back. The frame cap keeps a shake that never ends from hanging the test.
        for (int i = 0; i < maxFrames && (receiver->trauma() > 0 || receiver->lastPosition() != glm::vec3(0)); ++i)
            eng.Step(kDt);
        return Time::time - start;
    }
    // Angle in radians between two rotations. The absolute value is needed because q and -q are
    // the same rotation, and the cap at 1 keeps rounding from pushing acos out of its domain into
    // NaN.
    static float Angle(const glm::quat& a, const glm::quat& b) {
        return 2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b))));
    }

    Engine eng;
    StressReceiver* receiver = nullptr;
};

TEST_F(ShakeTest, FullStressStaysWithinTheAmplitudesAndDiesOutInOneSecond) {
    const glm::vec3 pos0 = receiver->transform().localPosition();
    const glm::quat rot0 = receiver->transform().localRotation();
    receiver->InduceStress(1);
    float largest = 0;
    double halfway = -1;
    while (receiver->trauma() > 0) {
        // Must be read before the step, which lowers the trauma; the lower value read afterwards
        // would make the bounds too tight for the offsets just written.
        float shake = receiver->trauma();  // the trauma this frame's step used (exponent 1)
        eng.Step(kDt);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(std::abs(receiver->lastPosition()[axis]), 0.75f * shake + 1e-6f);
            EXPECT_LE(std::abs(receiver->lastRotation()[axis]), 5.0f * shake + 1e-5f);
        }
        largest = std::max(largest, glm::length(receiver->lastPosition()));
        // Records only the first frame at or below one half; the negative start value marks it as
        // not yet seen.
        if (halfway < 0 && receiver->trauma() <= 0.5f) halfway = Time::time;
        ASSERT_LT(Time::time, 2.0) << "the trauma must fall by 1 per second";
    }
    EXPECT_GT(largest, 0.2f) << "a full stress visibly shakes";
    EXPECT_NEAR(halfway, kDt + 0.5, 2 * kDt);
    EXPECT_NEAR(Time::time, kDt + 1.0, 2 * kDt);
    eng.Step(kDt);  // the last step takes the offsets back
    EXPECT_EQ(receiver->lastPosition(), glm::vec3(0));
    // A tolerance is needed because adding and subtracting float offsets over many frames leaves
    // rounding residue.
    EXPECT_NEAR(glm::distance(receiver->transform().localPosition(), pos0), 0, 1e-5f);
    EXPECT_LT(Angle(receiver->transform().localRotation(), rot0), 1e-4f);
}

// The sum is clamped, not the input: 0.7 + 0.6 = 1.3 gives 1, and 0.3 - 0.5 = -0.2 gives 0. A
// negative stress inside the range simply lowers the trauma, as 0.5 - 0.2 = 0.3 shows.
TEST_F(ShakeTest, TraumaIsClampedToZeroAndOne) {
    struct Case {
        float before, stress, after;
    } cases[] = {{0.7f, 0.6f, 1}, {0.3f, -0.5f, 0}, {0.5f, -0.2f, 0.3f}, {0, 2, 1}};
    for (auto& c : cases) {
        eng.Step(0);  // paused: the routine's first step lowers nothing
        // A stress of -1 brings whatever trauma there is down to zero, so that c.before is the
        // exact starting value.
        receiver->InduceStress(-1);
        receiver->InduceStress(c.before);
        receiver->InduceStress(c.stress);
        EXPECT_NEAR(receiver->trauma(), c.after, 1e-6f) << c.before << " + " << c.stress;
        RunOut();
    }
}

// The shake strength is the trauma raised to the exponent: 0.5 squared is 0.25, the same as a
// trauma of 0.25 on the receiver left at exponent 1. Both are induced at the same game time, so
// they sample the same noise and the offsets can be compared exactly.
TEST_F(ShakeTest, ExponentTwoAtHalfTraumaGivesAQuarterOfTheAmplitude) {
    SceneObject* other = SceneObject::Create("Other");
    auto* linear = other->AddComponent<StressReceiver>();
    receiver->TraumaExponent = 2;
    for (int i = 0; i < 5; ++i) eng.Step(kDt);  // a time where the noise is not at a lattice point
    eng.Step(0);
    receiver->InduceStress(0.5f);
    linear->InduceStress(0.25f);
    // Without this, two receivers that both stood still would pass the comparison.
    ASSERT_NE(linear->lastPosition(), glm::vec3(0));
    EXPECT_EQ(receiver->lastPosition(), linear->lastPosition());
    EXPECT_EQ(receiver->lastRotation(), linear->lastRotation());
}

TEST_F(ShakeTest, PausedTimeHoldsTheShakeUntilTimeRunsAgain) {
    eng.Step(0);
    receiver->InduceStress(0.8f);
    glm::vec3 held = receiver->lastPosition();
    for (int i = 0; i < 30; ++i) eng.Step(0);
    EXPECT_FLOAT_EQ(receiver->trauma(), 0.8f);
    EXPECT_EQ(receiver->lastPosition(), held) << "no time, no new noise";
    EXPECT_NEAR(RunOut(), 0.8 + kDt, 1.5 * kDt);  // and a frame to take the offsets back
}

// Trauma is capped at 1, so further inductions add no strength, only routines. Each lowers the
// shared trauma by the frame's delta: two routines lower it by 2 per second and end in 0.5 s, four
// in 0.25 s.
TEST_F(ShakeTest, EveryRunningRoutineLowersTheTraumaSoStackedStressEndsSooner) {
    struct Case {
        int inductions;
        double seconds;
    } cases[] = {{1, 1.0}, {2, 0.5}, {4, 0.25}};
    for (auto& c : cases) {
        eng.Step(0);
        for (int i = 0; i < c.inductions; ++i) receiver->InduceStress(1);
        EXPECT_NEAR(RunOut(), c.seconds + kDt, 1.5 * kDt) << c.inductions << " routines";
    }
}

// The shake may only add and subtract its own offset. If it restored a saved position instead, the
// x travelled during the shake would be lost.
TEST_F(ShakeTest, OtherMotionStaysAndNothingIsLeftAfterTheShake) {
    receiver->sceneObject().AddComponent<Drifter>();
    const glm::quat rot0 = receiver->transform().localRotation();
    double t0 = Time::time;
    float x0 = receiver->transform().localPosition().x;
    receiver->InduceStress(1);
    RunOut();
    glm::vec3 p = receiver->transform().localPosition();
    EXPECT_NEAR(p.x, x0 + float(Time::time - t0), 1e-4f) << "the drift goes on under the shake";
    EXPECT_NEAR(p.y, 2, 1e-5f);
    EXPECT_NEAR(p.z, 3, 1e-5f);
    EXPECT_LT(Angle(receiver->transform().localRotation(), rot0), 1e-4f);
}

TEST_F(ShakeTest, SwitchedOffMidShakeTakesTheOffsetsBack) {
    const glm::vec3 pos0 = receiver->transform().localPosition();
    receiver->InduceStress(1);
    for (int i = 0; i < 10; ++i) eng.Step(kDt);
    ASSERT_NE(receiver->lastPosition(), glm::vec3(0));
    // No step follows, so the offsets have to be taken back during deactivation itself; the
    // routine gets no further turn to do it.
    receiver->sceneObject().SetActive(false);
    EXPECT_EQ(receiver->lastPosition(), glm::vec3(0));
    EXPECT_NEAR(glm::distance(receiver->transform().localPosition(), pos0), 0, 1e-5f);
}

// The match camera is placed by the rig every frame: the shake must show on top of it and leave the
// rig's pose exactly when it is over.
TEST(ShakeOnRig, ShowsOnARigDrivenCameraAndLeavesTheRigPose) {
    Engine eng;
    CameraBrain::Install(eng);
    SceneObject* camObj = SceneObject::Create("Main Camera");
    camObj->AddComponent<Camera>();
    camObj->AddComponent<CameraBrain>();
    auto* receiver = camObj->AddComponent<StressReceiver>();
    SceneObject* rig = SceneObject::Create("Rig");
    rig->transform().SetPosition({0, 40, -30});
    rig->transform().SetLocalEulerAngles({53, 0, 0});
    rig->AddComponent<VirtualCamera>();
    glm::vec3 rendered{0};
    // Samples the camera in the render phase, since a position read after Step could differ from
    // the one a frame was drawn with.
    eng.AddHook(Phase::Render, [&](float) { rendered = camObj->transform().position(); });
    eng.Step(kDt);
    const glm::vec3 rigPos = rendered;
    const glm::quat rigRot = camObj->transform().rotation();
    ASSERT_NEAR(glm::distance(rigPos, glm::vec3(0, 40, -30)), 0, 1e-5f);

    receiver->InduceStress(1);
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        eng.Step(kDt);
        largest = std::max(largest, glm::distance(rendered, rigPos));
    }
    EXPECT_GT(largest, 0.1f) << "the rendered frames show the shake";
    // Together with the 30 frames above this makes 1.5 s, well past the one second a full stress
    // lasts.
    for (int i = 0; i < 60; ++i) eng.Step(kDt);
    ASSERT_EQ(receiver->trauma(), 0);
    eng.Step(kDt);
    EXPECT_EQ(rendered, rigPos);
    EXPECT_EQ(camObj->transform().rotation(), rigRot);
}

// Stress is maximum x (1 - (distance / range)^2): at 10 of 20 that is 0.8 x (1 - 0.25) = 0.6. It
// is 0 at the range and stays 0 beyond it, where the bare formula would turn negative.
TEST(StressInducerTest, StressFallsOffWithTheSquareOfTheDistance) {
    Engine eng;
    SceneObject* src = SceneObject::Create("Blast");
    auto* inducer = src->AddComponent<StressInducer>();
    inducer->maximumStress = 0.8f;
    inducer->range = 20;
    struct Case {
        float distance, stress;
    } cases[] = {{0, 0.8f}, {10, 0.6f}, {20, 0}, {35, 0}};
    std::vector<StressReceiver*> receivers;
    for (auto& c : cases) {
        SceneObject* o = SceneObject::Create("Receiver");
        o->transform().SetPosition({0, 0, c.distance});
        receivers.push_back(o->AddComponent<StressReceiver>());
        EXPECT_FLOAT_EQ(inducer->StressAt(c.distance), c.stress);
    }
    // The zero delta keeps the routines started by Induce from lowering the trauma before it is
    // compared.
    eng.Step(0);
    inducer->Induce();
    for (size_t i = 0; i < receivers.size(); ++i) EXPECT_FLOAT_EQ(receivers[i]->trauma(), cases[i].stress);
}

}  // namespace
