/*
 * Passes the agent's lifecycle and commands on to the one NavWorld, while the path state that
 * callers read is reset here. Commands hinge on registered_: without it SetDestination and Warp
 * return false, and SetIsStopped only stores its flag.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavWorld.h"

namespace engine {

void NavMeshAgent::OnEnable() { NavWorld::Get().AddAgent(*this); }
void NavMeshAgent::Reserve() { NavWorld::Get().ReserveOneMore(); }
void NavMeshAgent::OnDisable() {
    // Leaving the crowd drops the path, as a fresh enable starts without one.
    NavWorld::Get().RemoveAgent(*this);
    path_ = PathState::None;
    arrived_ = false;
    remaining_ = Infinity;
    velocity_ = glm::vec3(0);
}
NavMeshAgent::~NavMeshAgent() { NavWorld::Get().RemoveAgent(*this); }

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!registered_) {
        Log::Warning("NavMeshAgent: SetDestination on \"" + sceneObject().name + "\", whose agent is not active");
        return false;
    }
    return NavWorld::Get().RequestTarget(*this, target);
}

void NavMeshAgent::ResetPath() {
    path_ = PathState::None;
    arrived_ = false;
    remaining_ = Infinity;
    // The fields above are cleared even while unregistered; the world is told only when the agent
    // holds a crowd slot, as -1 means none.
    if (registered_ && crowdIndex_ >= 0) NavWorld::Get().Stop(*this);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    if (stopped == stopped_) return;
    stopped_ = stopped;
    if (!registered_) return;
    if (stopped) NavWorld::Get().Stop(*this);
    else NavWorld::Get().Resume(*this);
}

bool NavMeshAgent::Warp(const glm::vec3& p) {
    if (!registered_) return false;
    // The old path is dropped before Place is tried, whatever Place then returns.
    path_ = PathState::None;
    arrived_ = false;
    remaining_ = Infinity;
    return NavWorld::Get().Place(*this, p);
}

}  // namespace engine
