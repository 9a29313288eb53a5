#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMeshAgent.h"

namespace ZevurEzad::Units {

// The movement test both movers use: a path still computing, or far from its end, or a
// non-zero velocity along a path. Inline: every stickman asks it each frame.
inline bool AgentIsMoving(const engine::NavMeshAgent* agent) {
    if (!agent) return false;
    if (agent->pathPending()) return true;
    // Without a path the agent reports an unknown (infinite) distance; a unit that was never sent
    // anywhere is standing, not moving.
    if (!agent->hasPath()) return false;
    if (!(agent->remainingDistance() <= agent->stoppingDistance)) return true;
    return agent->velocity() != glm::vec3(0);
}
// Destination = the unit's own position, then stop.
void AgentCancel(engine::NavMeshAgent* agent);

// A leader's mover: joystick input becomes destinations for the player's leader; the AI and the
// leader move, cancel and test movement through it.
class NavMeshController : public engine::Component {
public:
    float movementSpeed = 30;  // also how far ahead a joystick move aims
    bool joystickEnabled = false;
    bool areEventsRegistered = false;
    engine::Ref<engine::NavMeshAgent> _navMeshAgent;

    void EnableJoystickEvents(bool enable);
    // Removes the joystick handlers (nothing when they are not registered).
    void UnregisterJoystickEvents();
    void SetStoppingDistance(float distance);
    float GetSpeed() const { return movementSpeed; }
    bool IsMoving() const { return AgentIsMoving(_navMeshAgent.get()); }
    void CancelMovement() { AgentCancel(_navMeshAgent.get()); }
    void GoToPosition(const glm::vec3& position) { UpdateTargetPosition(position); }
    // Un-stops the agent and heads for the position.
    void UpdateTargetPosition(const glm::vec3& position);

    void OnJoystickMovementCB(glm::vec2 deltaMovement);
    void OnJoystickMovementCanceledCB() { CancelMovement(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { UnregisterJoystickEvents(); }

private:
    void RegisterJoystickEvents();
};

}  // namespace ZevurEzad::Units
