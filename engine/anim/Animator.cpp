/*
 * Chooses a state from the bool parameters, plays that state's clip and cross-fades on each
 * change. EnsureController binds the controller and lines up the parameters with its states, Tick
 * picks the state and moves time on, and Enter starts a clip. The pose itself is computed only
 * when pose() is read after a Tick, or when Enter needs the old pose to fade from.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <typeinfo>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {
// An object that outlives the call, because currentStateName returns a reference.
const std::string kNoState;
}

void Animator::Awake() { EnsureController(); }
void Animator::OnEnable() { AnimationSystem::Get().Add(*this); }
void Animator::OnDisable() { AnimationSystem::Get().Remove(*this); }
// Removing twice is harmless, as an unlisted item is ignored, and doing it here keeps the list
// from holding a pointer to a destroyed animator.
Animator::~Animator() { AnimationSystem::Get().Remove(*this); }

// Looks for the controller in the order EnsureController does, but binds nothing.
void Animator::Reserve() {
    // One parameter per state of the controller EnsureController will bind.
    const RuntimeAnimatorController* rc = runtimeAnimatorController ? runtimeAnimatorController.get()
                                          : controller                ? controller.get()
                                                                      : AnimatorController::StickFigure().get();
    params_.reserve(rc->controller().states.size());
    AnimationSystem::Get().ReserveOneMoreAnimator();
}

void Animator::EnsureController() {
    if (!controller) controller = AnimatorController::StickFigure();
    if (!runtimeAnimatorController) runtimeAnimatorController = controller;
    if (boundTo_ == runtimeAnimatorController.get()) return;
    // Parameters come from the state machine; values survive a swap to an override layer. Put in
    // order in place, so the list keeps its storage (a reused animator allocates nothing here).
    const auto& states = runtimeAnimatorController->controller().states;
    // Afterwards params_[i] belongs to states[i], which Tick relies on. With parameters A, B and
    // states wanting B, C, the first pass rotates B to the front, the second appends C and rotates
    // it to slot 1, and the resize drops A.
    for (size_t i = 0; i < states.size(); ++i) {
        size_t j = i;
        while (j < params_.size() && params_[j].first != states[i].parameter) ++j;
        if (j == params_.size()) params_.emplace_back(states[i].parameter, false);
        std::rotate(params_.begin() + long(i), params_.begin() + long(j), params_.begin() + long(j) + 1);
    }
    params_.resize(states.size());
    choose_ = true;
    boundTo_ = runtimeAnimatorController.get();
    machine_ = &boundTo_->controller();
    versioned_ = typeid(*boundTo_) != typeid(AnimatorController);
    resolvedVersion_ = 0;
}

// Binds first, so parameters exist even when this is called before Awake. Setting a value it
// already has does not trigger a new choice of state.
void Animator::SetBool(const std::string& parameter, bool value) {
    EnsureController();
    for (auto& [n, v] : params_)
        if (n == parameter) {
            if (v != value) choose_ = true;
            v = value;
            return;
        }
    Log::Warning("Animator on \"" + sceneObject().name + "\": parameter \"" + parameter + "\" does not exist");
}

bool Animator::GetBool(const std::string& parameter) const {
    for (auto& [n, v] : params_)
        if (n == parameter) return v;
    return false;
}

const std::string& Animator::currentStateName() const {
    if (state_ < 0 || !runtimeAnimatorController) return kNoState;
    const auto& states = runtimeAnimatorController->controller().states;
    // The index can lie past the end after a swap to a controller with fewer states, until the
    // next Tick picks again.
    return state_ < int(states.size()) ? states[size_t(state_)].name : kNoState;
}

void Animator::Enter(int state, bool fade) {
    if (fade) {
        // Taken before anything else changes, since pose() still needs the old clip, time and
        // fade. A change in the middle of a fade thus starts from the mixed pose on show.
        fadeFrom_ = pose();
        fadeTotal_ = fadeLeft_ = runtimeAnimatorController->controller().transitionDuration;
    }
    state_ = state;
    time_ = 0;
    const auto& s = runtimeAnimatorController->controller().states[size_t(state)];
    clip_ = runtimeAnimatorController->ResolveClip(s.clipName);
    resolvedVersion_ = runtimeAnimatorController->version();
}

void Animator::Tick(float dt) {
    if (!Bound()) EnsureController();
    const auto& states = machine_->states;
    if (states.empty()) return;
    // With the same parameters the same state comes out as last time: only a change can move it.
    int want = state_;
    // The current state wins while its parameter is true, then the first state in order whose
    // parameter is true; with none true it stays. Playing state 3 with 1 and 3 set keeps 3, with
    // only 1 set goes to 1.
    if (choose_ || state_ < 0 || state_ >= int(states.size())) {
        choose_ = false;
        want = state_ < 0 || state_ >= int(states.size()) ? 0 : state_;
        if (!params_[size_t(want)].second)
            for (size_t i = 0; i < states.size(); ++i)
                if (params_[i].second) {
                    want = int(i);
                    break;
                }
    }
    // The first state is entered without a fade, as there is no earlier pose.
    if (want != state_) Enter(want, state_ >= 0);
    else if (versioned_ && runtimeAnimatorController->version() != resolvedVersion_) {
        // The override layer swapped this state's clip: cross-fade into the new one.
        auto clip = runtimeAnimatorController->ResolveClip(states[size_t(state_)].clipName);
        resolvedVersion_ = runtimeAnimatorController->version();
        if (clip != clip_) Enter(state_, true);
    }
    // Speed scales the fade along with the clip: at speed 2 both run twice as fast.
    float step = dt * speed;
    time_ += step;
    if (fadeLeft_ > 0) fadeLeft_ = std::max(0.0f, fadeLeft_ - step);
    poseStale_ = true;
}

// The weight grows as the fade runs out: with 0.15 left of 0.2 it is 0.25, a quarter new clip and
// three quarters old pose. A missing clip gives the default pose.
void Animator::EvaluatePose() const {
    poseStale_ = false;
    pose_ = clip_ ? clip_->Sample(time_) : StickPose{};
    // The fade's last step lands on weight 1, which is the clip's own pose.
    if (fadeLeft_ > 0 && fadeTotal_ > 0) pose_ = StickPose::Lerp(fadeFrom_, pose_, 1 - fadeLeft_ / fadeTotal_);
}

}  // namespace engine
