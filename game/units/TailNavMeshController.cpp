/*
 * Drives a nav mesh agent from the unit's own settings. Awake and OnEnable look the agent up
 * unless one is already set, and each enable copies speed and stopping distance to it.
 * Destinations then arrive through two setters, of which UpdateTargetPosition also lifts a stop.
 */
#include "game/units/TailNavMeshController.h"

#include "engine/core/SceneObject.h"
#include "game/units/NavMeshController.h"
#include "game/units/SnakeCharacter.h"

namespace ZevurEzad::Units {

// The agent must be there from the first frame: a waiting stickman tests movement every frame.
void TailNavMeshController::Awake() {
    if (!_navMeshAgent) _navMeshAgent = GetComponent<engine::NavMeshAgent>();
}

void TailNavMeshController::OnEnable() {
    if (!_navMeshAgent) _navMeshAgent = GetComponent<engine::NavMeshAgent>();
    if (!_navMeshAgent) return;
    _navMeshAgent->speed = movementSpeed;
    _navMeshAgent->stoppingDistance = distanceFromPrev;
}

// The value is kept even without an agent: SetSpeed(40) before one is found leaves movementSpeed
// at 40, and the next OnEnable that finds one applies it.
void TailNavMeshController::SetSpeed(float speed) {
    movementSpeed = speed;
    if (_navMeshAgent) _navMeshAgent->speed = speed;
}

void TailNavMeshController::SetNextPosition(const glm::vec3& position) {
    if (_navMeshAgent) _navMeshAgent->SetDestination(position);
}

void TailNavMeshController::Die() {
    dead = true;
    if (_navMeshAgent && !_navMeshAgent->isStopped()) _navMeshAgent->SetIsStopped(true);
}

void TailNavMeshController::CancelMovement() { AgentCancel(_navMeshAgent.get()); }

void TailNavMeshController::UpdateTargetPosition(const glm::vec3& position) {
    if (!_navMeshAgent) return;
    if (_navMeshAgent->isStopped()) _navMeshAgent->SetIsStopped(false);
    _navMeshAgent->SetDestination(position);
}

}  // namespace ZevurEzad::Units
