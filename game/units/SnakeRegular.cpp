/*
 * Carries a stickman from its drop to its removal. Start leads through the drop to Age, which
 * takes hit points until the stickman dies or a leader calls LinkToSnake. The change of
 * currentState is what makes Age give up, so linking needs no direct call to stop it. Once linked,
 * the stickman follows points received through SetNextPosition and hands older ones to the unit
 * behind.
 */
#include "game/units/SnakeRegular.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/LiveList.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/core/GlobalCallbacks.h"
#include "game/units/AnimationController.h"
#include "game/units/TailNavMeshController.h"

namespace ZevurEzad::Units {

namespace {
constexpr float kDropHeight = 7;
constexpr float kDropTime = 0.3f;
constexpr float kSettleTime = 0.3f;
constexpr float kConvertDelay = 0.3f;
constexpr float kMinRunTime = 0.5f;
constexpr float kMinRecordStep = 0.01f;
constexpr float kMaxDisappearDelay = 0.4f;
constexpr float kRemoveDelay = 5;
constexpr float kEmissionShare = 0.75f;
}  // namespace

const std::vector<IdleCharacter*>& IdleCharacter::All() { return engine::LiveList<IdleCharacter>::All(); }

void IdleCharacter::OnEnable() { engine::LiveList<IdleCharacter>::Add(this); }

void IdleCharacter::OnDisable() { engine::LiveList<IdleCharacter>::Remove(this); }
void IdleCharacter::Reserve() { engine::LiveList<IdleCharacter>::ReserveOneMore(); }

void SnakeRegular::Start() {
    engine::Color own = renderer ? renderer->drawMaterial().color : engine::Color::white();
    // The body's starting colour becomes the full-health end of the ageing colours, so it has to
    // be read before Age paints over it. If it is the only entry, ageing does not change the
    // colour.
    if (parameters.neutralColors.empty())
        parameters.neutralColors.push_back(own);
    else
        parameters.neutralColors[0] = own;
    animationController = GetComponent<AnimationController>();
    tailNavController = GetComponent<TailNavMeshController>();
    Initialize(State::Waiting);
}

void SnakeRegular::Initialize(State state) {
    currentState = state;
    currentHp = parameters.maxHp;
    idleProperty = GetComponent<IdleCharacter>();
    StartRoutine(EnterAndEnable());
}

engine::Routine SnakeRegular::EnterAndEnable() {
    float t = 0;
    glm::vec3 q = root ? root->transform().localPosition() : glm::vec3(0);
    do {
        // The height is set before the first wait, so the body starts at the curve's height
        // instead of showing at rest for a frame.
        q.y = kDropHeight * fallCurve.Evaluate(t / kDropTime);
        if (root) root->transform().SetLocalPosition(q);
        co_await engine::WaitForEndOfFrame();
        t += engine::Time::deltaTime;
    } while (t <= kDropTime);
    // The last frame seldom lands exactly on kDropTime, so the rest height is set outright.
    q.y = 0;
    if (root) root->transform().SetLocalPosition(q);
    co_await engine::WaitForSeconds(kSettleTime);
    // Comes about 0.6 seconds after the start, drop plus settling. Ageing begins here too, so the
    // drop costs no hit points.
    if (collider) collider->SetEnabled(true);
    StartRoutine(Age());
}

engine::Routine SnakeRegular::Age() {
    // With the defaults a tick is 1 / 20 = 0.05 seconds and costs 5 of 100 hit points. Twenty
    // ticks plus the free first wait give a life of about 1.05 seconds, longer if frames are slow.
    // A speed of zero or less falls back to one second.
    float wait = parameters.waitingAgeSpeed > 0 ? 1.0f / parameters.waitingAgeSpeed : 1.0f;
    PaintHpColor();
    co_await engine::WaitForSeconds(wait);
    while (true) {
        if (currentHp < 0) break;
        if (currentState != State::Waiting) co_return;
        co_await engine::WaitForSeconds(wait);
        // The stickman may have been linked during the wait; without this test it would go on
        // losing hit points and be painted over its side's material.
        if (currentState != State::Waiting) co_return;
        currentHp -= parameters.ageAmount;
        PaintHpColor();
        if (currentHp <= 0) {
            currentState = State::Dead;
            break;
        }
    }
    DoDeathStuff();
    GlobalCallbacks::StickmanNotIdleDlg.NotifyAction(this);
    DisableEverything();
}

void SnakeRegular::PaintHpColor() {
    if (!renderer) return;
    engine::Color c = GetColorForHp(currentHp);
    engine::Material* own = renderer->material();
    own->color = c;
    own->SetColor("_EmissionColor", {kEmissionShare * c.r, kEmissionShare * c.g, kEmissionShare * c.b, 1});
}

engine::Color SnakeRegular::GetColorForHp(int) const {
    const auto& colors = parameters.neutralColors;
    int n = int(colors.size());
    if (n == 0) return engine::Color::white();
    if (n == 1) return colors[0];
    if (currentHp <= 0) return colors[size_t(n - 1)];
    // With fewer hit points than colours the step would be 0; one hit point per colour then.
    int step = std::max(1, parameters.maxHp / (n - 1));
    int lost = std::max(0, parameters.maxHp - currentHp);
    int i = lost / step;
    // Leftover hit points of a maxHp that (n - 1) does not divide show the last colour.
    if (i >= n - 1) return colors[size_t(n - 1)];
    float f = float(lost - i * step) / float(step);
    return engine::Color::Lerp(colors[size_t(i)], colors[size_t(i + 1)], f);
}

void SnakeRegular::LinkToSnake(std::shared_ptr<SnakeAllegiance> newAlleggiance, float speed, SnakeCharacter* inFront,
                               SnakeRegular* behind) {
    if (idleProperty) engine::Destroy(idleProperty.get());
    idleProperty = nullptr;
    allegiance = std::move(newAlleggiance);
    currentState = State::InSnake;
    if (engine::ParticleSystem* effect = linkEffect.get()) {
        effect->sceneObject().SetActive(true);
        // Round soft sparks of the side's colour: the tint needs no material of its own.
        if (allegiance && allegiance->material) effect->startColor = allegiance->material->color;
        effect->Play();
    }
    if (auto* anim = animationController.get()) {
        // This idle state is brief: RefreshFollowTarget below switches to running, and the new
        // clips serve when Update next sets idle.
        anim->SetIdle();
        anim->ReplaceClipsAtRuntime(AnimationController::AnimationState::Idle, newIdleAnimations);
    }
    RefreshFollowTarget(inFront);
    charBehind = behind;
    if (auto* mover = tailNavController.get()) {
        mover->SetEnabled(true);
        mover->SetSpeed(speed);
    }
    StartRoutine(WaitAndConvert());
}

engine::Routine SnakeRegular::WaitAndConvert() {
    // For this delay the body keeps its neutral colour, although the link effect already has the
    // side's.
    co_await engine::WaitForSeconds(kConvertDelay);
    if (renderer && allegiance) renderer->SetMaterial(allegiance->material);
}

void SnakeRegular::RefreshFollowTarget(SnakeCharacter* inFront) {
    charInFront = inFront;
    if (tailNavController) tailNavController->FollowTarget(inFront);
    if (animationController) animationController->SetRunning();
}

// Works down the chain by recursion. With 3 points to go back and A, B, C stored, a new D sends A
// to the unit behind and leaves B, C, D. A newly linked stickman starts empty, so the one behind
// it gets nothing until three points have been stored.
void SnakeRegular::SetNextPosition(const glm::vec3& position) {
    // The empty test matters when nWaypointsToGoBack is zero or less, where the size test alone
    // would let front() read an empty vector.
    if (SnakeRegular* behind = charBehind.get();
        behind && int(cachedLastPositions.size()) >= nWaypointsToGoBack && !cachedLastPositions.empty()) {
        glm::vec3 oldest = cachedLastPositions.front();
        cachedLastPositions.erase(cachedLastPositions.begin());
        behind->SetNextPosition(oldest);
    }
    if (TailNavMeshController* mover = tailNavController.get()) mover->SetNextPosition(position);
    if (cachedLastPositions.empty() || glm::distance(cachedLastPositions.back(), position) > kMinRecordStep)
        cachedLastPositions.push_back(position);
}

void SnakeRegular::TakeTrailStorage(std::vector<glm::vec3>& storage) {
    // Swapping only when both are empty means no recorded point is lost and no foreign one enters
    // the trail.
    if (cachedLastPositions.empty() && storage.empty() && storage.capacity() > cachedLastPositions.capacity())
        cachedLastPositions.swap(storage);
}

void SnakeRegular::Reserve() {
    // What a stickman with a unit behind holds; the chain's end keeps every point and still grows.
    cachedLastPositions.reserve(size_t(std::max(nWaypointsToGoBack, 1)) + 1);
    if (auto* anim = animationController.get())
        anim->ReserveClips(AnimationController::AnimationState::Idle, newIdleAnimations.size());
}

// Keeps the running animation for more than half a second: after 0.2 seconds of movement it plays
// on until the total passes 0.5, while after a 2 second run idle follows at once. Resetting the
// time makes idle set once per stop.
void SnakeRegular::Update() {
    // Every stickman runs this each frame: one handle look-up per component.
    if (moving) timeSinceStarted += engine::Time::deltaTime;
    TailNavMeshController* mover = tailNavController.get();
    if (mover && mover->IsMoving()) {
        moving = true;
        if (AnimationController* anim = animationController.get()) anim->SetRunning();
    } else if (timeSinceStarted > kMinRunTime) {
        timeSinceStarted = 0;
        moving = false;
        if (AnimationController* anim = animationController.get()) anim->SetIdle();
    }
}

void SnakeRegular::DisableEverything() {
    if (auto* mover = tailNavController.get()) mover->SetEnabled(false);
    if (animationController) animationController->EnableJoystickEvents(false);
    if (auto* body = GetComponent<engine::Collider>()) body->SetEnabled(false);
    if (tailNavController) tailNavController->StopAllRoutines();
    StartRoutine(WaitAndDisappear());
}

engine::Routine SnakeRegular::WaitAndDisappear() {
    // The random delay spreads the effects of units killed in the same frame over up to 0.4
    // seconds.
    co_await engine::WaitForSeconds(engine::Random::Range(0.0f, kMaxDisappearDelay));
    DoDeathStuff();
    co_await engine::WaitForSeconds(kRemoveDelay);
    engine::Destroy(sceneObject());
}

}  // namespace ZevurEzad::Units
