#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/StickRig.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationClip;

// Plays a controller's states on a stick-figure pose. The animation phase (after LateUpdate)
// advances it by scaled time x speed; state changes cross-fade over the controller's
// transitionDuration.
class Animator : public Component {
public:
    // Scene data: the state machine; the stick-figure controller when none is given.
    std::shared_ptr<AnimatorController> controller;
    // What plays: the controller, or an override layer installed over it.
    std::shared_ptr<RuntimeAnimatorController> runtimeAnimatorController;
    float speed = 1;

    // Unknown parameter names are logged and ignored.
    void SetBool(const std::string& parameter, bool value);
    bool GetBool(const std::string& parameter) const;

    // Empty before the first animation step.
    const std::string& currentStateName() const;
    std::shared_ptr<const AnimationClip> currentClip() const { return clip_; }
    float stateTime() const { return time_; }
    // Sampled on first read after a step: headless runs never pay for poses nobody draws.
    const StickPose& pose() const {
        if (poseStale_) EvaluatePose();
        return pose_;
    }

    // One animation step of dt seconds (before speed).
    void Tick(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reserve() override;
    ~Animator() override;

private:
    friend class AnimationSystem;
    void EnsureController();
    // Bound to the playing controller already: the per-step check, without a call.
    bool Bound() const { return controller && boundTo_ && boundTo_ == runtimeAnimatorController.get(); }
    void Enter(int state, bool fade);
    void EvaluatePose() const;
    std::vector<std::pair<std::string, bool>> params_;
    const RuntimeAnimatorController* boundTo_ = nullptr;
    const AnimatorController* machine_ = nullptr;  // boundTo_->controller(), fixed for a bound layer
    bool versioned_ = false;  // boundTo_ may swap clips (a plain controller's version is always 0)
    uint64_t resolvedVersion_ = 0;
    int state_ = -1;
    bool choose_ = true;  // a parameter or the binding changed since the state was last chosen
    float time_ = 0;
    std::shared_ptr<const AnimationClip> clip_;
    mutable StickPose pose_;
    mutable bool poseStale_ = false;
    StickPose fadeFrom_;
    float fadeLeft_ = 0, fadeTotal_ = 0;
    int systemIndex_ = -1;
};

}  // namespace engine
