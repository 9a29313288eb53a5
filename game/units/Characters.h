#pragma once
#include <vector>

#include "game/units/AnimationController.h"

// Switches a group of animation controllers at once; a target for UI and animation events.
class Characters : public engine::Component {
public:
    std::vector<engine::Ref<ZevurEzad::Units::AnimationController>> characters;

    void SetIdle() { SetAll(ZevurEzad::Units::UnitAnimationState::Idle); }
    void SetWalk() { SetAll(ZevurEzad::Units::UnitAnimationState::Running); }
    void SetAttack() { SetAll(ZevurEzad::Units::UnitAnimationState::Attack); }
    void SetDance() { SetAll(ZevurEzad::Units::UnitAnimationState::Dance); }
    void SetLose() { SetAll(ZevurEzad::Units::UnitAnimationState::Death); }

private:
    void SetAll(ZevurEzad::Units::UnitAnimationState state) {
        for (auto& c : characters)
            if (c) c->SetState(state);
    }
};

// Puts the animation controller of its object into a state on its first frame.
class StartInAttackAnim : public engine::Component {
public:
    ZevurEzad::Units::UnitAnimationState state = ZevurEzad::Units::UnitAnimationState::Attack;
    engine::Ref<ZevurEzad::Units::AnimationController> animationController;

    void Start() override {
        animationController = GetComponent<ZevurEzad::Units::AnimationController>();
        if (animationController) animationController->SetState(state);
    }
};

// Removes its scene object once `time` seconds of scaled time have passed.
class AutoDieBehaviour : public engine::Component {
public:
    float time = 5;

    void Update() override;
};
