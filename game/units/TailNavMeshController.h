#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/units/NavMeshController.h"

namespace ZevurEzad::Units {

class SnakeCharacter;

// A stickman's mover: once linked it walks to the points the unit in front passes down, at its
// leader's speed, stopping distanceFromPrev short of each.
class TailNavMeshController : public engine::Component {
public:
    float movementSpeed = 33;
    float distanceFromPrev = 7;
    bool dead = false;
    engine::Ref<engine::NavMeshAgent> _navMeshAgent;
    engine::Ref<SnakeCharacter> followTarget;

    void FollowTarget(SnakeCharacter* target) { followTarget = target; }
    void SetSpeed(float speed);
    // New destination; the stopped flag stays as it is.
    void SetNextPosition(const glm::vec3& position);
    bool IsMoving() const { return AgentIsMoving(_navMeshAgent.get()); }
    void Die();
    void CancelMovement();
    void UpdateTargetPosition(const glm::vec3& position);

    void Awake() override;
    void OnEnable() override;
};

}  // namespace ZevurEzad::Units
