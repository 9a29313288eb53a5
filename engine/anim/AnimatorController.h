#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AnimationClip;
class AnimatorController;

// What an Animator plays: a controller, or an override layer over one.
class RuntimeAnimatorController {
public:
    virtual ~RuntimeAnimatorController() = default;
    // The clip to play for a clip name (null when the name is unknown).
    virtual std::shared_ptr<const AnimationClip> ResolveClip(const std::string& clipName) const = 0;
    // The state machine underneath.
    virtual const AnimatorController& controller() const = 0;
    // Bumped whenever ResolveClip may answer differently.
    virtual uint64_t version() const = 0;
};

struct AnimatorState {
    std::string name;
    std::string parameter;  // the bool that selects this state
    std::string clipName;
};

// States driven by bool parameters: the current state holds while its parameter is true;
// otherwise the first state (in list order) whose parameter is true is entered.
class AnimatorController : public RuntimeAnimatorController {
public:
    std::string name;
    std::vector<AnimatorState> states;  // the first is the entry state
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
    float transitionDuration = 0.1f;  // cross-fade seconds

    // Idle, Running, Attack, Death, Dance on parameters "Idle", "Run", "Attack", "Death", "Dance",
    // each playing the built-in clip of its own name. Also Assets<AnimatorController>("StickFigure").
    // One per engine, shared by every animator without a controller of its own: read only.
    static std::shared_ptr<AnimatorController> StickFigure();

    std::shared_ptr<const AnimationClip> ResolveClip(const std::string& clipName) const override;
    const AnimatorController& controller() const override { return *this; }
    uint64_t version() const override { return 0; }
    int FindState(const std::string& stateName) const;
    bool HasParameter(const std::string& parameter) const;
};

// Replaces clips of the controller underneath by name; the rest play as they are.
class AnimatorOverrideController : public RuntimeAnimatorController {
public:
    explicit AnimatorOverrideController(std::shared_ptr<RuntimeAnimatorController> base);
    // Starts over on another base with no overrides, keeping the list's storage.
    void Reset(std::shared_ptr<RuntimeAnimatorController> base);

    // Room for n overrides.
    void Reserve(size_t n) { overrides_.reserve(n); }
    // Plays clip wherever the controller plays clipName; null restores the original.
    void SetClip(const std::string& clipName, std::shared_ptr<const AnimationClip> clip);
    std::shared_ptr<const AnimationClip> GetClip(const std::string& clipName) const;
    const std::shared_ptr<RuntimeAnimatorController>& runtimeAnimatorController() const { return base_; }

    std::shared_ptr<const AnimationClip> ResolveClip(const std::string& clipName) const override;
    const AnimatorController& controller() const override { return base_->controller(); }
    uint64_t version() const override { return version_ + base_->version(); }

private:
    std::shared_ptr<RuntimeAnimatorController> base_;
    std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> overrides_;  // a few at most
    uint64_t version_ = 1;
};

}  // namespace engine
