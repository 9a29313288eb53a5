#pragma once
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/AnimationCurve.h"
#include "engine/physics/Collider.h"
#include "game/units/SnakeCharacter.h"

namespace ZevurEzad::Units {

class TailNavMeshController;

// Marks a stickman that is still free; removed on linking.
class IdleCharacter : public engine::Component {
public:
    // The live markers in the order they became live: what the AI searches instead of the scene.
    // Valid until a marker is enabled or disabled.
    static const std::vector<IdleCharacter*>& All();

    void OnEnable() override;
    void OnDisable() override;
    void Reserve() override;
};

// A stickman: drops in, waits while ageing, and once a leader touches it walks in the chain.
class SnakeRegular : public SnakeCharacter {
public:
    enum class State : int { None = 0, Waiting = 1, InSnake = 2, Dead = 3 };

    struct Parameters {
        int maxHp = 100;
        float waitingAgeSpeed = 20;
        float inSnakeAgeSpeed = 5;
        int ageAmount = 5;
        int healAmountAtLink = 50;
        std::vector<engine::Color> neutralColors;
    };

    Parameters parameters;
    std::vector<std::shared_ptr<engine::AnimationClip>> newIdleAnimations;
    engine::AnimationCurve fallCurve;
    engine::Ref<engine::SceneObject> root;
    engine::Ref<engine::ParticleSystem> linkEffect;
    engine::Ref<engine::Collider> collider;
    int nWaypointsToGoBack = 3;
    engine::Ref<TailNavMeshController> tailNavController;
    State currentState = State::None;
    engine::Ref<IdleCharacter> idleProperty;
    // Oldest first. A vector, not a deque: a follower keeps about three points and drops one for
    // each it records, and a deque would allocate a new block every few dozen of those.
    std::vector<glm::vec3> cachedLastPositions;
    bool moving = false;
    float timeSinceStarted = 0;

    State GetState() const { return currentState; }
    void SetState(State s) { currentState = s; }
    bool IsStilIdle() const { return currentState == State::Waiting; }
    void Initialize(State state);
    void LinkToSnake(std::shared_ptr<SnakeAllegiance> newAlleggiance, float speed, SnakeCharacter* inFront,
                     SnakeRegular* behind);
    void RefreshFollowTarget(SnakeCharacter* inFront);
    void SetNextPosition(const glm::vec3& position);
    // Swaps in `storage` (empty, larger) as the trail of a stickman that becomes its chain's end.
    void TakeTrailStorage(std::vector<glm::vec3>& storage);
    engine::Color GetColorForHp(int hp) const;

    void Start() override;
    void Update() override;
    // The trail of recorded points and the idle clips a link installs.
    void Reserve() override;

protected:
    void DisableEverything() override;

private:
    engine::Routine EnterAndEnable();
    engine::Routine Age();
    engine::Routine WaitAndConvert();
    engine::Routine WaitAndDisappear();
    // The hit-point colour on the body's own material, with an emission of three quarters of it.
    void PaintHpColor();
};

}  // namespace ZevurEzad::Units
