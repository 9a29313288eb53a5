/*
 * Resolves clip names to clips, either from a controller's own map or through override layers that
 * fall back to what lies beneath them. A lookup enters at ResolveClip, tries the layer's own list
 * first and then asks its base. Changes to a layer raise its version, which tells a caller holding
 * a resolved clip to ask again. The built-in controller is made on first request and also serves
 * as the base of a layer given none.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/core/Context.h"

#include "engine/anim/AnimationClip.h"

namespace engine {

namespace {
struct StickFigureController : EngineState {
    std::shared_ptr<AnimatorController> shared;
};
std::shared_ptr<AnimatorController> MakeStickFigure();
}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::StickFigure() {
    auto& s = State<StickFigureController>().shared;
    if (!s) s = MakeStickFigure();
    return s;
}

namespace {
std::shared_ptr<AnimatorController> MakeStickFigure() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "StickFigure";
    c->states = {{"Idle", "Idle", "Idle"},
                 {"Running", "Run", "Running"},
                 {"Attack", "Attack", "Attack"},
                 {"Death", "Death", "Death"},
                 {"Dance", "Dance", "Dance"}};
    // A clip that StickClips does not supply stays out of the map, so ResolveClip answers null for
    // it, as for an unknown name.
    for (const auto& s : c->states)
        if (auto clip = StickClips::Get(s.clipName)) c->clips[s.clipName] = clip;
    return c;
}
}  // namespace

std::shared_ptr<const AnimationClip> AnimatorController::ResolveClip(const std::string& clipName) const {
    auto it = clips.find(clipName);
    return it == clips.end() ? nullptr : it->second;
}

// Compares state names, not parameters: in the built-in controller "Running" gives 1 and "Run"
// gives -1. Among duplicate names the first wins.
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
    // From here on base_ is not null, which GetClip, controller() and version() rely on when they
    // call through it unchecked.
    if (!base_) base_ = AnimatorController::StickFigure();
}

void AnimatorOverrideController::Reset(std::shared_ptr<RuntimeAnimatorController> base) {
    base_ = base ? std::move(base) : AnimatorController::StickFigure();
    overrides_.clear();
    ++version_;
}

void AnimatorOverrideController::SetClip(const std::string& clipName, std::shared_ptr<const AnimationClip> clip) {
    auto it = std::find_if(overrides_.begin(), overrides_.end(), [&](const auto& o) { return o.first == clipName; });
    // Replace, append or erase. Null for a name without an override changes nothing in the list,
    // yet still raises the version.
    if (clip && it != overrides_.end())
        it->second = std::move(clip);
    else if (clip)
        overrides_.emplace_back(clipName, std::move(clip));
    else if (it != overrides_.end())
        overrides_.erase(it);
    ++version_;
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::GetClip(const std::string& clipName) const {
    for (const auto& [name, clip] : overrides_)
        if (name == clipName) return clip;
    return base_->ResolveClip(clipName);
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::ResolveClip(const std::string& clipName) const {
    return GetClip(clipName);
}

}  // namespace engine
