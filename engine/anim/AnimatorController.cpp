/*
 * Answers which clip belongs to a clip name, either from a controller's own map or from an
 * override layer in front of it. A layer looks in its overrides first and then asks its base, so
 * layers can be stacked and the outermost override wins. Version numbers add up through the stack,
 * which lets an Animator notice a change at any depth.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimationClip.h"

namespace engine {

std::shared_ptr<AnimatorController> AnimatorController::StickFigure() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "StickFigure";
    c->states = {{"Idle", "Idle", "Idle"},
                 {"Running", "Run", "Running"},
                 {"Attack", "Attack", "Attack"},
                 {"Death", "Death", "Death"},
                 {"Dance", "Dance", "Dance"}};
    // A built-in clip that is not found gets no entry, so ResolveClip returns null for it and the
    // state shows the rest pose.
    for (const auto& s : c->states)
        if (auto clip = StickClips::Get(s.clipName)) c->clips[s.clipName] = clip;
    return c;
}

std::shared_ptr<const AnimationClip> AnimatorController::ResolveClip(const std::string& clipName) const {
    auto it = clips.find(clipName);
    return it == clips.end() ? nullptr : it->second;
}

int AnimatorController::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return int(i);
    return -1;
}

bool AnimatorController::HasParameter(const std::string& parameter) const {
    for (const auto& s : states)
        if (s.parameter == parameter) return true;
    return false;
}

AnimatorOverrideController::AnimatorOverrideController(std::shared_ptr<RuntimeAnimatorController> base)
    : base_(std::move(base)) {
    // base_ is never null after this, which the other methods rely on when they dereference it.
    if (!base_) base_ = AnimatorController::StickFigure();
}

void AnimatorOverrideController::SetClip(const std::string& clipName, std::shared_ptr<const AnimationClip> clip) {
    if (clip) overrides_[clipName] = std::move(clip);
    else overrides_.erase(clipName);
    // Counts up even if the clip is the same; a playing Animator then compares clips and starts no
    // fade.
    ++version_;
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::GetClip(const std::string& clipName) const {
    auto it = overrides_.find(clipName);
    return it == overrides_.end() ? base_->ResolveClip(clipName) : it->second;
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::ResolveClip(const std::string& clipName) const {
    return GetClip(clipName);
}

}  // namespace engine
