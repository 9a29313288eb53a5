/*
 * Runs an Animator, hand-built clips, stick figures and particles through an engine stepped at a
 * fixed 1/60 s, so expected times can be counted in frames. The fixture registers the animation
 * types, installs the animation system and provides one Animator on its own object. Animator tests
 * set a parameter or field, call Step, then read the state, clip or pose that the frame left
 * behind. Drawing is checked without a window, by collecting renderers into a RenderList and
 * counting batches and instances.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/anim/StickFigureRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Assets.h"
#include "engine/render/RenderList.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

class AnimTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the engine already exists when Install and
    // Create are called.
    AnimTest() {
        RegisterAnimTypes();
        Animation::Install(engine);
        animator = SceneObject::Create("Model")->AddComponent<Animator>();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    // Compares each of the five names with the argument, so switching one on also switches the
    // other four off. A name outside the list, such as "none", turns them all off.
    void Only(const char* parameter) {
        for (const char* p : {"Idle", "Run", "Attack", "Death", "Dance"}) animator->SetBool(p, std::string(p) == parameter);
    }
    // Gives an empty string while no clip is set, so a comparison fails instead of dereferencing
    // null.
    std::string ClipName() const { return animator->currentClip() ? animator->currentClip()->name : ""; }

    Engine engine;
    Animator* animator;
};

TEST_F(AnimTest, BoolParametersSelectStates) {
    Step();
    EXPECT_EQ(animator->currentStateName(), "Idle");  // the entry state
    struct Row {
        const char* parameter;
        const char* state;
    };
    // Idle comes last so that the check after the loop, with all parameters off, has a known state
    // to stay in.
    const Row rows[] = {{"Run", "Running"}, {"Attack", "Attack"}, {"Death", "Death"}, {"Dance", "Dance"}, {"Idle", "Idle"}};
    for (const Row& r : rows) {
        Only(r.parameter);
        EXPECT_TRUE(animator->GetBool(r.parameter));
        Step();
        EXPECT_EQ(animator->currentStateName(), r.state);
        EXPECT_EQ(ClipName(), r.state);  // clips are named after their states
    }
    // With every parameter off the animator stays where it is.
    Only("none");
    Step();
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimTest, UnknownParameterIsReportedAndIgnored) {
    LogCapture log;
    animator->SetBool("Jump", true);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "\"Jump\" does not exist"));
    EXPECT_FALSE(animator->GetBool("Jump"));
}

TEST_F(AnimTest, OverrideLayerReplacesClipsByName) {
    Step();
    // The layer is built on the controller in use. The checks below show that the state keeps its
    // name while the clip played under it is swapped.
    auto layer = std::make_shared<AnimatorOverrideController>(animator->runtimeAnimatorController);
    animator->runtimeAnimatorController = layer;
    layer->SetClip("Dance", StickClips::Get("Dance_Jump"));
    Step();
    EXPECT_EQ(ClipName(), "Idle");  // not overridden

    Only("Dance");
    Step();
    EXPECT_EQ(animator->currentStateName(), "Dance");
    EXPECT_EQ(ClipName(), "Dance_Jump");

    // Swapping the clip of the state that plays shows at once; clearing restores the original.
    layer->SetClip("Dance", StickClips::Get("Dance_Wave"));
    Step();
    EXPECT_EQ(ClipName(), "Dance_Wave");
    layer->SetClip("Dance", nullptr);
    Step();
    EXPECT_EQ(ClipName(), "Dance");
    // Parameters survived the switch to the layer.
    EXPECT_TRUE(animator->GetBool("Dance"));
}

TEST_F(AnimTest, SpeedScalesPlaybackAndCrossFadeBlends) {
    Step();
    animator->speed = 2;
    float before = animator->stateTime();
    Step(6);
    // Six frames at double speed advance the state by 6 * 2 / 60 = 0.2 s.
    EXPECT_NEAR(animator->stateTime() - before, 12 * kDt, 1e-5f);
    animator->speed = 0;
    before = animator->stateTime();
    Step(3);
    EXPECT_EQ(animator->stateTime(), before);

    animator->speed = 1;
    // Taken before the switch to Death, as the pose the fade starts from.
    StickPose idle = animator->pose();
    Only("Death");
    Step();
    // A frame into a 0.1 s fade the pose is between the two clips.
    StickPose deathStart = StickClips::Get("Death")->Sample(kDt);
    float hips = animator->pose().hipsOffset.y;
    float from = idle.hipsOffset.y, to = deathStart.hipsOffset.y;
    // Either clip may have the higher hips, so the bounds are sorted first; 1e-6 allows for
    // rounding in the blend.
    EXPECT_LE(std::min(from, to) - 1e-6f, hips);
    EXPECT_GE(std::max(from, to) + 1e-6f, hips);
    // One second is well past the 0.1 s fade, so Idle no longer has a share in the pose.
    Step(60);
    // The fall holds its last key.
    EXPECT_NEAR(animator->pose().hipsOffset.y, StickClips::Get("Death")->keys.back().pose.hipsOffset.y, 1e-5f);
}

TEST_F(AnimTest, ClipSampling) {
    AnimationClip clip;
    clip.length = 2;
    PoseKey a, b;
    b.time = 1;
    b.pose.hipsOffset.y = 1;
    // The keys sit at 0 s and 1 s in a clip of 2 s, which leaves a second after the last key.
    // Looping fills it by blending back to the first key, and without looping it holds the last
    // one.
    clip.keys = {a, b};
    struct Row {
        bool loop;
        float t;
        float expect;
    };
    const Row rows[] = {
        {true, 0.5f, 0.5f},   // between keys
        {true, 1.5f, 0.5f},   // from the last key back to the first
        {true, 2.25f, 0.25f}, // wrapped
        {false, 1.5f, 1},     // held
        {false, -1, 0},
    };
    for (const Row& r : rows) {
        clip.loop = r.loop;
        EXPECT_NEAR(clip.Sample(r.t).hipsOffset.y, r.expect, 1e-5f) << r.t;
    }
    EXPECT_EQ(StickClips::Variants("Idle").size(), 3u);
    EXPECT_EQ(StickClips::Variants("Dance").size(), 3u);
    for (const char* name : {"Idle", "Idle_Breathe", "Idle_LookAround", "Running", "Attack", "Death", "Dance",
                                    "Dance_Wave", "Dance_Jump"})
        EXPECT_TRUE(Assets::Get<AnimationClip>(name)) << name;
}

TEST_F(AnimTest, RestPoseStandsOnTheGroundAndFiguresBatch) {
    std::vector<StickFigureRenderer*> figures;
    for (int i = 0; i < 50; ++i) {
        auto* o = SceneObject::Create("Figure");
        o->transform().SetPosition({float(i), 0, 0});
        o->AddComponent<Animator>();
        figures.push_back(o->AddComponent<StickFigureRenderer>());
    }
    StickSegment seg[StickRig::kSegments];
    // The figures differ only in x and stand at y = 0, so the heights of figure 0 are heights
    // above the ground and hold for the others too.
    figures[0]->WorldSegments(seg);
    float low = 1e9f, high = -1e9f;
    for (const auto& s : seg) {
        // Both ends are padded by the radius, since a limb reaches that far beyond its centre
        // line.
        low = std::min({low, s.a.y - s.radius, s.b.y - s.radius});
        high = std::max({high, s.a.y + s.radius, s.b.y + s.radius});
    }
    EXPECT_NEAR(low, 0, 0.06f);
    EXPECT_GT(high, 1.6f);
    EXPECT_LT(high, 2.0f);

    Step();
    RenderList list;
    for (auto* f : figures) f->Collect(list);
    EXPECT_EQ(list.batchCount(), 2);  // limbs and heads, whatever the number of figures
    EXPECT_EQ(list.instanceCount(), 50u * StickRig::kSegments);
}

TEST_F(AnimTest, ParticlesDieAfterTheirLifetime) {
    auto* ps = SceneObject::Create("Burst")->AddComponent<ParticleSystem>();
    ps->burstCount = 10;
    ps->lifetime = 0.5f;
    ps->transform().SetPosition({0, 3, 0});
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 10);
    Step(29);  // 0.483 s
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Play();  // a second burst on top
    EXPECT_EQ(ps->particleCount(), 20);
    Step(1);
    // The 30th frame brings the first burst to 0.5 s and removes it, while the second is one frame
    // old: particles age from their own burst.
    EXPECT_EQ(ps->particleCount(), 10);
    // After this the second burst has lived 31 frames, one past its lifetime.
    Step(30);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    // Drawn as one batch of quads.
    ps->Play();
    auto* r = ps->sceneObject().AddComponent<ParticleSystemRenderer>();
    RenderList list;
    r->Collect(list);
    EXPECT_EQ(list.batchCount(), 1);
    EXPECT_EQ(list.instanceCount(), 10u);

    // A run that draws nothing emits nothing, so it simulates nothing either.
    ps->Stop();
    // This switch is not part of the fixture, so it must go back to true before the test ends. The
    // check in between is an EXPECT, which does not return early and skip that.
    RenderSystem::drawFrames = false;
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 0);
    RenderSystem::drawFrames = true;
}

}  // namespace
