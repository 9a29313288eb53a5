/*
 * Tests slow motion that drops the global time scale to 0.1 and shows a vignette, then on cancel
 * climbs back to 1 while the vignette fades out, and also a label that turns to face the camera.
 * Activation acts at once; cancelling starts two independent runs, the climb and the fade, which
 * advance with engine steps and end at different times. Durations are measured on unscaled time,
 * because the game clock is itself being slowed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/camera/PerformSlowdown.h"
#include "game/camera/RotateTowardsCamera.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 240.0f;  // fine frames: the way back is measured to a few milliseconds

class SlowdownTest : public ::testing::Test {
protected:
    // The vignette starts hidden with an alpha of 0.8, a value other than 1, so the tests can tell
    // a restored alpha from one merely set to full.
    void SetUp() override {
        SceneObject* vignetteObj = SceneObject::Create(SceneObjectDef{.name = "Vignette", .active = false});
        vignette = vignetteObj->AddComponent<Image>();
        vignette->color.a = 0.8f;
        slow = SceneObject::Create("Slowdown")->AddComponent<PerformSlowdown>();
        slow->vignetteImage = vignette;
        eng.Step(kDt);
    }
    // The time scale is static and outlives the fixture, so a test that ends in slow motion must
    // not pass it on.
    void TearDown() override { Time::timeScale = 1; }
    bool VignetteShown() const { return vignette->sceneObject().activeSelf(); }

    Engine eng;
    Image* vignette = nullptr;
    PerformSlowdown* slow = nullptr;
};

TEST_F(SlowdownTest, CancelWithoutActivationChangesNothing) {
    slow->CancelSlowdown();
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(slow->isReverting());
    EXPECT_FALSE(VignetteShown());
}

// The climb is exponential in real time, growing in proportion to the scale itself. From 0.1 to 1
// it takes length x ln(1 / 0.1) = 0.2 x 2.303, about 0.46 s, while the fade takes just the 0.2 s.
TEST_F(SlowdownTest, WayBackTakesSlowdownLenTimesLnTenAndEndsAtExactlyOne) {
    slow->ActivateSlowdown();
    EXPECT_FLOAT_EQ(Time::timeScale, 0.1f);
    EXPECT_TRUE(VignetteShown());
    for (int i = 0; i < 100; ++i) eng.Step(kDt);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.1f) << "slow motion holds until cancelled";

    slow->CancelSlowdown();
    double start = Time::unscaledTime, hidden = -1, back = -1;
    // Waits for both ends, since the fade finishes well before the climb; 1000 frames, about 4.2
    // s, is the limit if either never comes.
    for (int i = 0; i < 1000 && (back < 0 || hidden < 0); ++i) {
        eng.Step(kDt);
        EXPECT_LE(Time::timeScale, 1.0f);
        if (back < 0 && Time::timeScale == 1) back = Time::unscaledTime - start;
        if (hidden < 0 && !VignetteShown()) hidden = Time::unscaledTime - start;
    }
    EXPECT_NEAR(back, 0.2 * std::log(10.0), 0.01);
    EXPECT_NEAR(hidden, 0.2, 0.02) << "the fade runs on real time, not on the slowed clock";
    EXPECT_FLOAT_EQ(vignette->color.a, 0.8f) << "shown at full alpha next time";
    EXPECT_FALSE(slow->isSlowdownActive);
    slow->CancelSlowdown();  // a second cancel has nothing to cancel
    EXPECT_FALSE(slow->isReverting());
}

TEST_F(SlowdownTest, ActivationDuringTheWayBackDoesNotStopIt) {
    slow->ActivateSlowdown();
    eng.Step(kDt);
    slow->CancelSlowdown();
    // 40 frames are about 0.167 s: the scale has climbed to roughly 0.23 and the 0.2 s fade is not
    // yet over, so both are still running when slow motion is activated again.
    for (int i = 0; i < 40; ++i) eng.Step(kDt);
    ASSERT_GT(Time::timeScale, 0.2f);
    slow->ActivateSlowdown();
    EXPECT_FLOAT_EQ(Time::timeScale, 0.1f);
    EXPECT_TRUE(VignetteShown());
    EXPECT_TRUE(slow->isReverting());
    for (int i = 0; i < 400; ++i) eng.Step(kDt);
    EXPECT_EQ(Time::timeScale, 1) << "the running way back climbs on from 0.1";
    EXPECT_FALSE(VignetteShown()) << "and the running fade hides the vignette";
}

TEST_F(SlowdownTest, ZeroLengthReturnsAtOnceEvenInAPausedFrame) {
    slow->slowdownLen = 0;
    slow->ActivateSlowdown();
    // Leaves a zero delta behind, so the return to 1 cannot depend on time passing and has to
    // happen inside CancelSlowdown.
    eng.Step(0);
    slow->CancelSlowdown();
    EXPECT_EQ(Time::timeScale, 1);
}

// Covers both ways out: deactivation while the slow motion holds, and destruction during the way
// back. The scale, the vignette's alpha and its hidden state must all be restored at once, as no
// step follows either of them.
TEST_F(SlowdownTest, SlowMotionEndsWithTheComponent) {
    slow->ActivateSlowdown();
    slow->sceneObject().SetActive(false);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(VignetteShown());
    slow->sceneObject().SetActive(true);

    slow->ActivateSlowdown();
    slow->CancelSlowdown();
    // About 0.04 s, short of the 0.2 s fade, so the alpha is somewhere below 0.8 when the
    // component is destroyed.
    for (int i = 0; i < 10; ++i) eng.Step(kDt);
    DestroyImmediate(&slow->sceneObject());  // mid-way back, mid-fade
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FLOAT_EQ(vignette->color.a, 0.8f);
    EXPECT_FALSE(VignetteShown());
}

TEST(Billboard, FacesTheCameraEveryFrame) {
    Engine eng;
    SceneObject* cam = SceneObject::Create("Main Camera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 5, -10});
    SceneObject* label = SceneObject::Create("Label");
    label->transform().SetPosition({8, 1, 4});
    label->AddComponent<RotateTowardsCamera>();
    // Two positions on different sides of the label show that the facing is renewed, not set once
    // at the start.
    for (glm::vec3 at : {glm::vec3(0, 5, -10), glm::vec3(-12, 3, 20)}) {
        cam->transform().SetPosition(at);
        eng.Step(1.0f / 60);
        glm::vec3 want = glm::normalize(at - label->transform().position());
        // Both vectors have unit length, so the dot product is the cosine of the angle between
        // them; 0.9999 allows about 0.8 degrees.
        EXPECT_GT(glm::dot(label->transform().forward(), want), 0.9999f);
        EXPECT_GT(label->transform().up().y, 0) << "world up stays up";
    }
}

}  // namespace
