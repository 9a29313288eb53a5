/*
 * Lays an override controller over the animator's own and drives it by state. SetState drops
 * repeats, then ActivateState picks a random clip variant, raises the state's bool and starts a
 * routine that eases the model back to its rest pose. Awake has to come first, since it records
 * that pose, installs the layer and fills the clip lists. Reserve may run before it to make the
 * layer and the list room in advance.
 */
#include "game/units/AnimatorDriver.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace ZevurEzad::Units {

namespace {
// ActivateState clears the bools of the states listed here, and the count sizes the override
// layer. A new state also needs its clip name, its entry in the name list and a larger
// animationOverridesDict.
constexpr UnitAnimationState kAllStates[] = {UnitAnimationState::Idle, UnitAnimationState::Running,
                                             UnitAnimationState::Attack, UnitAnimationState::Death,
                                             UnitAnimationState::Dance};
}

const char* ClipNameOf(UnitAnimationState s) {
    switch (s) {
        case UnitAnimationState::Idle: return "Idle";
        case UnitAnimationState::Running: return "Running";
        case UnitAnimationState::Attack: return "Attack";
        case UnitAnimationState::Death: return "Death";
        case UnitAnimationState::Dance: return "Dance";
    }
    // Reached only by a value outside the enum, such as a bad cast from an integer.
    return "Idle";
}

const char* ParameterOf(UnitAnimationState s) { return s == UnitAnimationState::Running ? "Run" : ClipNameOf(s); }

void AnimatorDriver::Awake() {
    engine::Animator* a = animator.get();
    if (!a) {
        engine::Log::Error("Animation controller on \"" + sceneObject().name + "\" has no animator");
        return;
    }
    // The rest pose is taken before any state is activated, because a playing clip may move the
    // model.
    originalAnimatorPosition = a->transform().localPosition();
    originalAnimatorRotation = a->transform().localRotation();

    // The animator may not have woken yet (it often sits on a child).
    if (!a->controller) a->controller = engine::AnimatorController::StickFigure();
    if (!a->runtimeAnimatorController) a->runtimeAnimatorController = a->controller;
    // Must be read before the layer is installed below, or the layer would end up wrapping itself.
    originalController = a->runtimeAnimatorController;
    // A count of 1 means that only the spare slot holds the layer, so resetting it disturbs
    // nobody. Otherwise a new one is made and, since spare is a reference to the slot, kept for
    // the next life.
    if (auto& spare = spareOverrides_.value; spare && spare.use_count() == 1) {
        spare->Reset(originalController);
        animatorOverrideController = spare;
    } else {
        animatorOverrideController = std::make_shared<engine::AnimatorOverrideController>(originalController);
        animatorOverrideController->Reserve(std::size(kAllStates));  // a state's first clip then allocates nothing
        spare = animatorOverrideController;
    }
    a->runtimeAnimatorController = animatorOverrideController;

    for (const AnimationOverride& entry : animationOverridesList) {
        // The first filled entry for a state wins. Room made by Reserve does not count as filled,
        // as a reserved list is still empty.
        if (!animationOverridesDict[size_t(entry.state)].empty()) {
            engine::Log::Error(std::string("Duplicated override for state: ") + ClipNameOf(entry.state));
            continue;
        }
        if (entry.clipOverrides.empty()) {
            engine::Log::Error(std::string("Empty override list for state: ") + ClipNameOf(entry.state));
            continue;
        }
        animationOverridesDict[size_t(entry.state)] = entry.clipOverrides;
    }
    // Called directly because currentState is already Idle, so SetState would return without doing
    // anything.
    ActivateState(AnimationState::Idle);
}

void AnimatorDriver::Reserve() {
    auto& spare = spareOverrides_.value;
    // Made without a base controller, which is not known yet; Awake supplies it through Reset.
    if (!spare) spare = std::make_shared<engine::AnimatorOverrideController>(nullptr);
    spare->Reserve(std::size(kAllStates));
    for (const AnimationOverride& entry : animationOverridesList) ReserveClips(entry.state, entry.clipOverrides.size());
}

void AnimatorDriver::SetState(AnimationState state) {
    if (state == currentState) return;
    currentState = state;
    ActivateState(state);
}

void AnimatorDriver::ActivateState(AnimationState state) {
    engine::Animator* a = animator.get();
    if (!a) return;
    if (const ClipList& clips = animationOverridesDict[size_t(state)]; !clips.empty()) {
        const auto& clip = clips[size_t(engine::Random::Range(0, int(clips.size())))];
        // The variant goes in under the state's clip name, so the animator's states and
        // transitions stay the same whichever clip is drawn.
        if (animatorOverrideController) animatorOverrideController->SetClip(ClipNameOf(state), clip);
    }
    a->speed = animatorSpeed;
    // Clears the old state in the same pass that sets the new one: for Running, "Run" becomes true
    // and "Idle", "Attack", "Death" and "Dance" become false.
    for (UnitAnimationState s : kAllStates) a->SetBool(ParameterOf(s), s == state);
    if (sceneObject().activeInHierarchy()) StartRoutine(ResetAnimatorDelayed(stateTransitionDuration));
}

engine::Routine AnimatorDriver::ResetAnimatorDelayed(float resetTime) {
    float t = 0;
    while (t < resetTime) {
        // Fetched again each frame, since the animator may be gone after the wait.
        engine::Animator* a = animator.get();
        if (!a) co_return;
        engine::Transform& model = a->transform();
        float f = std::clamp(t / resetTime, 0.0f, 1.0f);
        // Each step closes a growing share of what is left. With a reset time of 0.1, frames of
        // 0.02 and nothing else moving the model, an offset of 1 shrinks to 0.8, 0.48, 0.19 and
        // 0.04.
        model.SetLocalPosition(model.localPosition() + (originalAnimatorPosition - model.localPosition()) * f);
        // A linear blend of two rotations is shorter than unit length, so it is normalized before
        // use.
        model.SetLocalRotation(glm::normalize(glm::lerp(model.localRotation(), originalAnimatorRotation, f)));
        co_await engine::WaitForEndOfFrame();
        t += engine::Time::deltaTime;
    }
    // Removes the small offset left by the last step; a reset time of 0 comes straight here and
    // snaps to rest.
    if (engine::Animator* a = animator.get()) {
        a->transform().SetLocalPosition(originalAnimatorPosition);
        a->transform().SetLocalRotation(originalAnimatorRotation);
    }
}

}  // namespace ZevurEzad::Units

const std::vector<std::pair<const char*, ZevurEzad::Units::UnitAnimationState>>&
engine::EnumNames<ZevurEzad::Units::UnitAnimationState>::list() {
    using S = ZevurEzad::Units::UnitAnimationState;
    static const std::vector<std::pair<const char*, S>> names = {
        {"Idle", S::Idle}, {"Running", S::Running}, {"Attack", S::Attack}, {"Death", S::Death}, {"Dance", S::Dance}};
    return names;
}
