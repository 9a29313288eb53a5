/*
 * Drives AnimationController through each route that can change its state: direct calls, the
 * joystick callbacks and a Characters group. Every unit is built inactive, given its override list
 * and only then switched on, because the list is read on activation. After a switch the tests look
 * at the clip mapped in the override controller, the animator's bool parameters and currentState.
 * One further test steps the engine to see a timed removal.
 */
#include "UnitWorld.h"

#include "engine/anim/AnimationClip.h"
#include "engine/io/Assets.h"
#include "game/units/Characters.h"

namespace unit_test {
namespace {

using State = AnimationController::AnimationState;

std::shared_ptr<AnimationClip> Clip(const char* name) { return Assets::Get<AnimationClip>(name); }

class AnimationTest : public UnitWorld {
protected:
    // The object starts inactive so that animationOverridesList is filled before SetActive(true)
    // lets the controller read it. Setting the list on an active object would come too late for
    // the clips and for the error checks on the list.
    AnimationController* Controller(std::vector<AnimationController::AnimationOverride> overrides) {
        SceneObject* o = SceneObject::Create(SceneObjectDef{.name = "Unit", .active = false});
        StickFigureRenderer* body = nullptr;
        AnimationController* c = Animate(o, &body);
        c->animationOverridesList = std::move(overrides);
        o->SetActive(true);
        return c;
    }
    // Asks the override controller which clip now stands in for the state's default clip name.
    // This shows the mapping, not how far the animator has played.
    std::shared_ptr<const AnimationClip> Playing(AnimationController* c, State s) {
        return c->animatorOverrideController->GetClip(ClipNameOf(s));
    }
};

TEST_F(AnimationTest, OverrideListErrorsAreLoggedAndTheFirstEntryWins) {
    // The capture must exist before Controller() runs, since both errors are logged while the unit
    // is activated and not when a state is later entered.
    LogCapture log;
    AnimationController* c = Controller({
        {State::Idle, {Clip("Idle_Breathe")}},
        {State::Idle, {Clip("Idle_LookAround")}},
        {State::Dance, {}},
    });
    EXPECT_EQ(log.Count(LogLevel::Error, "Duplicated override for state: Idle"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Empty override list for state: Dance"), 1);
    EXPECT_EQ(Playing(c, State::Idle), Clip("Idle_Breathe"));
    c->SetDance();
    EXPECT_EQ(Playing(c, State::Dance)->name, "Dance");  // the animator's own clip plays
    EXPECT_TRUE(c->animator->GetBool("Dance"));
    EXPECT_FALSE(c->animator->GetBool("Idle"));
}

TEST_F(AnimationTest, EachStateSetsOnlyItsOwnParameter) {
    AnimationController* c = Controller({});
    struct Case {
        State state;
        const char* parameter;
    } cases[] = {{State::Running, "Run"}, {State::Attack, "Attack"}, {State::Death, "Death"},
                 {State::Dance, "Dance"}, {State::Idle, "Idle"}};
    for (auto& k : cases) {
        // The controller starts in Idle, so Idle is the last row: by then the state is Dance and
        // the call is a real switch. Each row also checks that the previous row's parameter was
        // cleared.
        c->SetState(k.state);
        for (const char* p : {"Idle", "Run", "Attack", "Death", "Dance"})
            EXPECT_EQ(c->animator->GetBool(p), std::string(p) == k.parameter) << k.parameter << " " << p;
    }
}

TEST_F(AnimationTest, SettingTheCurrentStateAgainStartsNoEasing) {
    AnimationController* c = Controller({});
    Transform& model = c->animator->transform();
    c->SetRunning();
    StepSeconds(0.2f);  // the easing of the switch has run out
    // Moves the model by hand as a marker. Easing pulls the local position to zero, so a y that is
    // still 2 after another 0.2 s proves that the repeated SetRunning started none.
    model.SetLocalPosition({0, 2, 0});
    c->SetRunning();
    StepSeconds(0.2f);
    EXPECT_EQ(model.localPosition(), glm::vec3(0, 2, 0));
    c->SetIdle();  // a real switch eases the model back to rest
    StepSeconds(0.2f);
    EXPECT_EQ(model.localPosition(), glm::vec3(0));
}

TEST_F(AnimationTest, DeathParticlesLeaveTheStateAndTakeTheMaterialColour) {
    AnimationController* c = Controller({});
    // The burst starts inactive, so the activeSelf check below shows that SetDeath itself switches
    // it on.
    SceneObject* burst = SceneObject::Create(SceneObjectDef{.name = "Burst", .parent = &c->transform(), .active = false});
    auto* ps = burst->AddComponent<ParticleSystem>();
    burst->AddComponent<ParticleSystemRenderer>()->sharedMaterial = std::make_shared<Material>();
    c->deathParticles = {ps};
    Material red;
    red.color = Color::red();
    c->SetRunning();
    // With death particles in the list, SetDeath plays them in the given colour and leaves
    // currentState at Running. Code that waits for State::Death would not see it here.
    c->SetDeath(&red);
    EXPECT_TRUE(burst->activeSelf());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(burst->GetComponent<ParticleSystemRenderer>()->sharedMaterial->color, Color::red());
    EXPECT_EQ(c->currentState, State::Running);
    c->SetIdle();
    EXPECT_EQ(c->currentState, State::Idle);
}

TEST_F(AnimationTest, ReplacedIdleClipsShowOnlyOnTheNextIdle) {
    AnimationController* c = Controller({{State::Idle, {Clip("Idle_Breathe")}}});
    // The new list is only stored. The mapped clip changes when Idle is entered, and a SetIdle
    // while already idle is no switch, hence the detour through Running.
    c->ReplaceClipsAtRuntime(State::Idle, {Clip("Idle_LookAround")});
    EXPECT_EQ(Playing(c, State::Idle), Clip("Idle_Breathe"));
    c->SetRunning();
    c->SetIdle();
    EXPECT_EQ(Playing(c, State::Idle), Clip("Idle_LookAround"));
}

TEST_F(AnimationTest, JoystickRunsAndCancelIdlesOnlyWhileEnabled) {
    AnimationController* c = Controller({});
    GlobalCallbacks::JoystickMovementDlg.NotifyAction({1, 0});
    EXPECT_EQ(c->currentState, State::Idle);
    c->EnableJoystickEvents(true);
    // Enabled twice on purpose: the single disable below must leave the callback empty, which
    // fails if the second call adds another handler.
    c->EnableJoystickEvents(true);
    GlobalCallbacks::JoystickMovementDlg.NotifyAction({1, 0});
    EXPECT_EQ(c->currentState, State::Running);
    GlobalCallbacks::JoystickMovementCanceledDlg.NotifyAction();
    EXPECT_EQ(c->currentState, State::Idle);
    c->EnableJoystickEvents(false);
    EXPECT_TRUE(GlobalCallbacks::JoystickMovementDlg.empty());
}

TEST_F(AnimationTest, AutoDieRemovesItsObjectOnceTheTimeHasPassed) {
    SceneObject* o = SceneObject::Create("Temp");
    o->AddComponent<AutoDieBehaviour>()->time = 5;
    Ref<SceneObject> ref = o;
    // 19 steps of 0.25 s make 4.75 s, still short of 5; the twentieth reaches 5 exactly. A quarter
    // is exact in binary, so no rounding blurs the limit.
    for (int i = 0; i < 19; ++i) eng.Step(0.25f);
    EXPECT_TRUE(ref);
    eng.Step(0.25f);
    EXPECT_FALSE(ref);
}

TEST_F(AnimationTest, CharactersSwitchesTheWholeGroup) {
    auto* group = SceneObject::Create("Group")->AddComponent<Characters>();
    AnimationController* a = Controller({});
    AnimationController* b = Controller({});
    group->characters = {a, b};
    // The group's names differ from the states they set: SetLose puts its members into Death,
    // SetWalk into Running.
    group->SetLose();
    EXPECT_EQ(a->currentState, State::Death);
    EXPECT_EQ(b->currentState, State::Death);
    group->SetWalk();
    EXPECT_EQ(b->currentState, State::Running);
}

}  // namespace
}  // namespace unit_test
