/*
 * Runs a snake's head through a match: enabling it resolves its components and side, battle start
 * hands control to the joystick or the AI routines, and the timer's end or death stops them. A
 * touched stickman is linked directly behind the leader, ahead of the former first one, so the
 * chain grows at its front. Sampled leader positions go to the first follower, which passes them
 * on. Links lower aiOptions.percentSmartChoices and SmartRunner raises it back towards
 * baseSmartPercent.
 */
#include "game/units/SnakeLeader.h"

#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/camera/CameraOffsetManager.h"
#include "game/core/GlobalCallbacks.h"
#include "game/units/AllegianceContainer.h"
#include "game/units/AnimationController.h"
#include "game/units/NavMeshController.h"
#include "game/units/SnakeRegular.h"

namespace ZevurEzad::Units {

namespace {
constexpr float kAiFirstDelay = 1;
constexpr float kAiStoppingDistance = 10;
constexpr float kSearchRadius = 100;
constexpr float kRoamWhenAlone = 1;
constexpr float kRoamWhenDeclined = 0.3f;
constexpr float kMinTrailStep = 0.01f;
constexpr float kDisappearDelay = 5;
constexpr size_t kAiSelectedRoom = 64;  // more waiting stickmen than a level ever shows at once
constexpr size_t kTailTrailSlack = 16;  // the timer's first second and the last frames run past the limit
}  // namespace

void SnakeLeader::OnEnable() {
    cameraOffsetManager = engine::FindObjectOfType<CameraOffsetManager>();
    animationController = GetComponent<AnimationController>();
    navController = GetComponent<NavMeshController>();
    GlobalCallbacks::TimerEndedDlg.Register({this, &SnakeLeader::OnTimerEnded});
    baseSmartPercent = aiOptions.percentSmartChoices;
    RefreshAllegiance();
    GlobalCallbacks::BattleStarted.Register({this, &SnakeLeader::OnBattleStarted});
}

void SnakeLeader::OnDisable() {
    if (navController) {
        navController->joystickEnabled = false;
        navController->UnregisterJoystickEvents();
    }
    if (animationController) animationController->EnableJoystickEvents(false);
    GlobalCallbacks::TimerEndedDlg.Unregister({this, &SnakeLeader::OnTimerEnded});
    // A leader that goes away before the battle must not be started by it.
    GlobalCallbacks::BattleStarted.Unregister({this, &SnakeLeader::OnBattleStarted});
}

void SnakeLeader::RefreshAllegiance() {
    // A leader without a side counts as not the player, so the player's side must be set, with
    // isPlayer true, before this runs. A null draw keeps the side the leader already had.
    if (!IsPlayer()) {
        auto* pool = engine::FindObjectOfType<AllegianceContainer>();
        std::shared_ptr<SnakeAllegiance> drawn = pool ? pool->GetAllegiance() : nullptr;
        if (!pool) engine::Log::Error("SnakeLeader \"" + sceneObject().name + "\": the scene has no AllegianceContainer");
        if (drawn) {
            allegiance = drawn;
            if (nameText) nameText->text = allegiance->name;
            if (flag) flag->sprite = allegiance->flag;
        }
    }
    if (!allegiance || !allegiance->material) {
        engine::Log::Error("SnakeLeader \"" + sceneObject().name + "\" has no side material");
        return;
    }
    if (renderer) renderer->SetMaterial(allegiance->material);
    if (marker) marker->color = allegiance->material->color;
    // The name is written in its side's colour, so a name never reads as another side's.
    if (nameText && !IsPlayer()) nameText->color = allegiance->material->color;
}

void SnakeLeader::ReserveForMatch(float seconds) {
    // For 60 seconds at 0.2 seconds per sample this reserves 300 + 16 = 316 points. The test also
    // avoids dividing by a zero interval.
    if (intervalToSendPosition > 0 && seconds > 0) tailTrail.reserve(size_t(seconds / intervalToSendPosition) + kTailTrailSlack);
    aiSelected.reserve(kAiSelectedRoom);
    if (animationController) animationController->ReserveDeath();
    if (IsPlayer()) {
        // Its movement and animation controllers join the joystick channels at battle start.
        GlobalCallbacks::JoystickMovementDlg.get().Reserve(GlobalCallbacks::JoystickMovementDlg.handlers().size() + 2);
        GlobalCallbacks::JoystickMovementCanceledDlg.get().Reserve(GlobalCallbacks::JoystickMovementCanceledDlg.handlers().size() + 2);
    }
}

void SnakeLeader::OnBattleStarted() {
    GlobalCallbacks::BattleStarted.Unregister({this, &SnakeLeader::OnBattleStarted});
    bool player = IsPlayer();
    if (navController) navController->EnableJoystickEvents(player);
    if (animationController) animationController->EnableJoystickEvents(player);
    if (!player) {
        StartRoutine(AiRunner());
        StartRoutine(SmartRunner());
    }
    StartRoutine(SendNextPosition());
}

void SnakeLeader::OnTimerEnded() {
    if (navController) {
        navController->StopAllRoutines();
        navController->CancelMovement();
        // Needed as well as the cancel: a later joystick event would un-stop the agent through
        // UpdateTargetPosition, and a joystickEnabled left true would register the handlers again
        // when the controller is next enabled.
        navController->joystickEnabled = false;
        navController->UnregisterJoystickEvents();
    }
    if (animationController) {
        animationController->EnableJoystickEvents(false);
        animationController->SetIdle();
    }
    StopAllRoutines();
}

void SnakeLeader::OnTriggerEnter(engine::Collider& other) {
    auto* stickman = other.sceneObject().GetComponent<SnakeRegular>();
    // LinkToSnake takes a stickman out of Waiting, so touching a member of this or another chain
    // does nothing.
    if (!stickman || stickman->GetState() != SnakeRegular::State::Waiting) return;

    SnakeRegular* formerFirst = charBehind.get();
    if (!formerFirst) stickman->TakeTrailStorage(tailTrail);
    float speed = navController ? navController->movementSpeed : 0;
    stickman->LinkToSnake(allegiance, speed, this, formerFirst);
    // The test comes before the subtraction, so the value can end below half: with a base of 80
    // and a step of 15, links give 65, 50 and 35, then leave it alone until SmartRunner lifts it
    // above 40.
    if (aiOptions.percentSmartChoices > baseSmartPercent / 2) aiOptions.percentSmartChoices -= aiOptions.percentToDumbOnLink;
    // Handlers find the stickman already InSnake, but the leader's charBehind and the former
    // first's follow target are not updated until after both notifications.
    GlobalCallbacks::StickmanLinkedDlg.NotifyAction(allegiance.get());
    GlobalCallbacks::StickmanNotIdleDlg.NotifyAction(stickman);
    if (formerFirst) formerFirst->RefreshFollowTarget(stickman);
    charBehind = stickman;
    if (IsPlayer() && cameraOffsetManager) cameraOffsetManager->AddOffset();
}

void SnakeLeader::DisableEverything() {
    if (navController) navController->SetEnabled(false);
    if (animationController) animationController->EnableJoystickEvents(false);
    if (auto* body = GetComponent<engine::Collider>()) body->SetEnabled(false);
    if (navController) {
        navController->CancelMovement();
        navController->StopAllRoutines();
    }
    // Must come before WaitAndDisappear starts, or it would stop that routine too and the object
    // would not be removed.
    StopAllRoutines();
    StartRoutine(WaitAndDisappear());
}

engine::Routine SnakeLeader::WaitAndDisappear() {
    DoDeathStuff();
    co_await engine::WaitForSeconds(kDisappearDelay);
    engine::Destroy(sceneObject());
}

engine::Routine SnakeLeader::SendNextPosition() {
    // With the leader at x = 0, 6 and 12 on successive samples, the first wake sends 0 and the
    // second sends 6. If it then stands still, 12 is held back until it moves again, which keeps
    // the follower from walking into it.
    glm::vec3 cached = transform().position();
    while (true) {
        co_await engine::WaitForSeconds(intervalToSendPosition);
        glm::vec3 p = transform().position();
        // The first follower gets where the leader stood one sample ago, not where it is now.
        if (SnakeRegular* first = charBehind.get(); first && glm::distance(cached, p) > kMinTrailStep)
            first->SetNextPosition(cached);
        cached = p;
    }
}

engine::Routine SnakeLeader::SmartRunner() {
    while (true) {
        co_await engine::WaitForSeconds(aiOptions.secondsToRecover1Percent);
        if (aiOptions.percentSmartChoices < baseSmartPercent) ++aiOptions.percentSmartChoices;
    }
}

engine::Routine SnakeLeader::AiRunner() {
    enum class Step { Decide, Roaming, Pick, Chase };
    // Bound to the member so that the reserved capacity is reused from one search to the next;
    // clear() does not give it up.
    std::vector<engine::Ref<IdleCharacter>>& selected = aiSelected;
    selected.clear();
    engine::Ref<SnakeRegular> target;

    co_await engine::WaitForSeconds(kAiFirstDelay);
    if (navController) navController->SetStoppingDistance(kAiStoppingDistance);
    co_await engine::WaitForSeconds(aiOptions.downtime);

    Step step = Step::Decide;
    while (true) {
        // Looked up again after each wait, because a component may have gone while the routine was
        // suspended. Losing either one ends the AI.
        NavMeshController* mover = navController.get();
        AnimationController* anim = animationController.get();
        if (!mover || !anim) co_return;
        glm::vec3 here = transform().position();
        switch (step) {
            case Step::Decide: {
                if (!mover->IsMoving()) anim->SetIdle();
                selected.clear();
                for (IdleCharacter* marker : IdleCharacter::All())
                    if (glm::distance(marker->transform().position(), here) < kSearchRadius) selected.push_back(marker);
                float factor = kRoamWhenAlone;
                if (!selected.empty()) {
                    // A roll below the percentage goes after a stickman: at 60 the rolls 0 to 59
                    // do, at 0 none does.
                    if (engine::Random::Range(0, 100) < aiOptions.percentSmartChoices) {
                        step = Step::Pick;
                        // Skips the downtime at the bottom of the loop, so Pick uses the list
                        // before it can go stale.
                        continue;
                    }
                    factor = kRoamWhenDeclined;
                }
                if (!mover->IsMoving()) {
                    // With a roamingDistance of 50 the reach is 50 when nobody is near and 15
                    // after declining. Each axis is drawn separately, so goals fill a square, not
                    // a circle.
                    float reach = factor * aiOptions.roamingDistance;
                    float dx = engine::Random::Range(-reach, reach);
                    float dz = engine::Random::Range(-reach, reach);
                    anim->SetRunning();
                    mover->GoToPosition(here + glm::vec3(dx, 0, dz));
                }
                step = mover->IsMoving() ? Step::Roaming : Step::Decide;
                break;
            }
            case Step::Roaming:
                if (!mover->IsMoving()) step = Step::Decide;
                break;
            case Step::Pick: {
                // Decide enters Pick only with a non-empty list. The index relies on the int form
                // of Range leaving out its upper bound.
                IdleCharacter* marker = selected[size_t(engine::Random::Range(0, int(selected.size())))].get();
                target = marker ? marker->GetComponent<SnakeRegular>() : nullptr;
                step = target ? Step::Chase : Step::Decide;
                break;
            }
            case Step::Chase:
                if (target && target->IsStilIdle()) {
                    anim->SetRunning();
                    // Ordered again after every downtime while the stickman is Waiting. The chase
                    // ends when it is linked, by this leader's touch or another's, or when it dies
                    // of age.
                    mover->GoToPosition(target->transform().position());
                } else {
                    mover->CancelMovement();
                    anim->SetIdle();
                    target = nullptr;
                    step = Step::Decide;
                }
                break;
        }
        co_await engine::WaitForSeconds(aiOptions.downtime);
    }
}

}  // namespace ZevurEzad::Units
