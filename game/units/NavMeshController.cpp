/*
 * Turns destinations, given directly or derived from joystick input, into orders for a nav-mesh
 * agent. Cancelling sets the agent's stopped flag and the next destination clears it. The joystick
 * handlers come and go with the component's enabled state.
 */
#include "game/units/NavMeshController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/core/GlobalCallbacks.h"

namespace ZevurEzad::Units {

void AgentCancel(engine::NavMeshAgent* agent) {
    if (!agent) return;
    agent->SetDestination(agent->transform().position());
    agent->SetIsStopped(true);
}

void NavMeshController::Awake() {
    if (!_navMeshAgent) _navMeshAgent = GetComponent<engine::NavMeshAgent>();
    if (!_navMeshAgent) {
        engine::Log::Error("NavMeshController on \"" + sceneObject().name + "\" has no nav-mesh agent");
        return;
    }
    _navMeshAgent->speed = movementSpeed;
}

void NavMeshController::OnEnable() {
    if (joystickEnabled) RegisterJoystickEvents();
}

void NavMeshController::EnableJoystickEvents(bool enable) {
    joystickEnabled = enable;
    if (enable)
        RegisterJoystickEvents();
    else
        UnregisterJoystickEvents();
}

// The flag keeps the two handlers registered at most once, since OnEnable and EnableJoystickEvents
// can both ask for them.
void NavMeshController::RegisterJoystickEvents() {
    if (areEventsRegistered) return;
    GlobalCallbacks::JoystickMovementDlg.Register({this, &NavMeshController::OnJoystickMovementCB});
    GlobalCallbacks::JoystickMovementCanceledDlg.Register({this, &NavMeshController::OnJoystickMovementCanceledCB});
    areEventsRegistered = true;
}

void NavMeshController::UnregisterJoystickEvents() {
    if (!areEventsRegistered) return;
    GlobalCallbacks::JoystickMovementDlg.Unregister({this, &NavMeshController::OnJoystickMovementCB});
    GlobalCallbacks::JoystickMovementCanceledDlg.Unregister({this, &NavMeshController::OnJoystickMovementCanceledCB});
    areEventsRegistered = false;
}

void NavMeshController::SetStoppingDistance(float distance) {
    if (_navMeshAgent) _navMeshAgent->stoppingDistance = distance;
}

void NavMeshController::UpdateTargetPosition(const glm::vec3& position) {
    engine::NavMeshAgent* agent = _navMeshAgent.get();
    if (!agent) return;
    // AgentCancel leaves the agent stopped, so the flag has to be cleared before a new order can
    // take effect.
    if (agent->isStopped()) agent->SetIsStopped(false);
    agent->SetDestination(position);
}

// Only the direction of the stick counts: at speed 30 an input of (3, 4) becomes (0.6, 0.8) and
// aims 18 units along x and 24 along z. Zero input targets the unit's own position instead of
// dividing by zero.
void NavMeshController::OnJoystickMovementCB(glm::vec2 deltaMovement) {
    float len = glm::length(deltaMovement);
    glm::vec2 d = len > 0 ? deltaMovement / len : glm::vec2(0);
    glm::vec3 p = transform().position();
    UpdateTargetPosition({p.x + d.x * movementSpeed, p.y, p.z + d.y * movementSpeed});
}

}  // namespace ZevurEzad::Units
