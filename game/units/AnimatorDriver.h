#pragma once
#include <array>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Kept.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldCodec.h"

namespace ZevurEzad::Units {

// The five animation states every unit's animator knows.
enum class UnitAnimationState : int { Idle = 0, Running = 1, Attack = 2, Death = 3, Dance = 4 };

// The clip variants for one state.
struct UnitAnimationOverride {
    UnitAnimationState state = UnitAnimationState::Idle;
    std::vector<std::shared_ptr<engine::AnimationClip>> clipOverrides;
};

// Name of a state's clip in the animator ("Running" for Running) and of its bool ("Run").
const char* ClipNameOf(UnitAnimationState s);
const char* ParameterOf(UnitAnimationState s);

// What both animation controllers share: the override layer over the animator, random clip
// variants per state, and the ease back to the rest pose after every switch.
class AnimatorDriver : public engine::Component {
public:
    using AnimationState = UnitAnimationState;
    using AnimationOverride = UnitAnimationOverride;
    using ClipList = std::vector<std::shared_ptr<engine::AnimationClip>>;
    // Room for n clip variants of a state (a later ReplaceClipsAtRuntime, say).
    void ReserveClips(AnimationState state, size_t n) { animationOverridesDict[size_t(state)].reserve(n); }
    // The override layer and the clip lists Awake fills.
    void Reserve() override;

    engine::Ref<engine::Animator> animator;
    float stateTransitionDuration = 0.1f;
    float animatorSpeed = 1;
    glm::quat originalAnimatorRotation{1, 0, 0, 0};
    glm::vec3 originalAnimatorPosition{0};
    std::shared_ptr<engine::AnimatorOverrideController> animatorOverrideController;
    std::shared_ptr<engine::RuntimeAnimatorController> originalController;
    std::vector<AnimationOverride> animationOverridesList;
    // The clips of each state (by its value); an empty list plays the controller's own clip.
    std::array<ClipList, 5> animationOverridesDict;
    AnimationState currentState = AnimationState::Idle;

    // Switches to the state (a new clip variant, parameters, ease to rest); nothing when current.
    void SetState(AnimationState state);
    void SetRunning() { SetState(AnimationState::Running); }

    void Awake() override;

protected:
    void ActivateState(AnimationState state);
    engine::Routine ResetAnimatorDelayed(float resetTime);

private:
    // The override layer made by an earlier life of this storage, taken again by Awake.
    engine::Kept<std::shared_ptr<engine::AnimatorOverrideController>> spareOverrides_;
};

}  // namespace ZevurEzad::Units

template <>
struct engine::EnumNames<ZevurEzad::Units::UnitAnimationState> {
    static const std::vector<std::pair<const char*, ZevurEzad::Units::UnitAnimationState>>& list();
};
