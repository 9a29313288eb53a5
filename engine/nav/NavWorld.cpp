#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float kArriveEpsilon = 0.05f;
// Where a target or spawn point may lie off the mesh before it counts as unreachable.
const float kNearExtents[3] = {2, 4, 2};
const float kFarExtents[3] = {60, 20, 60};

bool Nearest(NavMesh& m, const glm::vec3& p, dtPolyRef& ref, glm::vec3& out) {
    float pt[3];
    ref = 0;
    m.query()->findNearestPoly(&p.x, kNearExtents, &m.filter(), &ref, pt);
    if (!ref) m.query()->findNearestPoly(&p.x, kFarExtents, &m.filter(), &ref, pt);
    if (!ref) return false;
    out = {pt[0], pt[1], pt[2]};
    return true;
}

unsigned char CrowdFlags(const NavMeshAgent& a, bool moving) {
    unsigned char f = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Avoidance only while walking, so an agent at rest settles to an exact zero velocity.
    if (moving && a.obstacleAvoidance != ObstacleAvoidance::None) f |= DT_CROWD_OBSTACLE_AVOIDANCE;
    return f;
}

float Yaw(const glm::quat& q) {
    glm::vec3 f = q * glm::vec3(0, 0, 1);
    return std::atan2(f.x, f.z);
}

}  // namespace

NavWorld& NavWorld::Get() {
    static NavWorld world;
    return world;
}

// ---- surfaces -------------------------------------------------------------------------------

void NavWorld::AddSurface(NavMeshSurface& s) {
    if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end()) surfaces_.push_back(&s);
}

void NavWorld::RemoveSurface(NavMeshSurface& s) {
    std::erase(surfaces_, &s);
    if (currentSurface_ == &s) Detach();
}

NavMesh* NavWorld::mesh() {
    NavMeshSurface* want = surfaces_.empty() ? nullptr : surfaces_.back();
    if (want != currentSurface_) {
        Detach();
        currentSurface_ = want;
        current_ = want ? want->navMesh() : nullptr;
    }
    return current_;
}

// Agents and carves belong to one mesh; on a change they are placed again on the next one.
void NavWorld::Detach() {
    for (NavMeshAgent* a : agents_) Unplace(*a);
    for (NavMeshObstacle* o : obstacles_) o->ref_ = 0;
    current_ = nullptr;
    currentSurface_ = nullptr;
}

// ---- registration ---------------------------------------------------------------------------

void NavWorld::AddAgent(NavMeshAgent& a) {
    if (a.registered_) return;
    a.registered_ = true;
    a.worldIndex_ = int(agents_.size());
    agents_.push_back(&a);
    glm::vec3 p = a.transform().position();
    a.position_ = a.lastWritten_ = p;
    a.yaw_ = Yaw(a.transform().rotation());
    if (mesh()) Place(a, p);
}

void NavWorld::RemoveAgent(NavMeshAgent& a) {
    if (!a.registered_) return;
    Unplace(a);
    int i = a.worldIndex_;
    agents_[i] = agents_.back();
    agents_[i]->worldIndex_ = i;
    agents_.pop_back();
    a.registered_ = false;
    a.worldIndex_ = -1;
}

void NavWorld::AddObstacle(NavMeshObstacle& o) {
    if (o.registered_) return;
    o.registered_ = true;
    o.worldIndex_ = int(obstacles_.size());
    obstacles_.push_back(&o);
    if (mesh()) Carve(o);
}

void NavWorld::RemoveObstacle(NavMeshObstacle& o) {
    if (!o.registered_) return;
    Uncarve(o);
    int i = o.worldIndex_;
    obstacles_[i] = obstacles_.back();
    obstacles_[i]->worldIndex_ = i;
    obstacles_.pop_back();
    o.registered_ = false;
    o.worldIndex_ = -1;
}

// ---- agents ---------------------------------------------------------------------------------

bool NavWorld::Place(NavMeshAgent& a, const glm::vec3& at) {
    NavMesh* m = mesh();
    if (!m) return false;
    Unplace(a);
    dtPolyRef ref;
    glm::vec3 p;
    if (!Nearest(*m, at, ref, p)) return false;
    a.placedQuality_ = a.quality;
    if (a.quality == NavMotionQuality::Crowd) {
        dtCrowdAgentParams params{};
        params.radius = a.radius;
        params.height = a.height;
        params.maxAcceleration = a.acceleration;
        params.maxSpeed = a.speed;
        params.collisionQueryRange = a.radius * 12;
        params.pathOptimizationRange = a.radius * 30;
        params.updateFlags = CrowdFlags(a, false);
        params.obstacleAvoidanceType = 0;
        params.separationWeight = 0;
        a.crowdIndex_ = m->crowd()->addAgent(&p.x, &params);
        if (a.crowdIndex_ < 0) {
            Log::Warning("NavMeshAgent: the crowd is full (maxCrowdAgents); \"" + a.sceneObject().name + "\" stays put");
            return false;
        }
        PushCrowdParams(a, true);
    }
    a.polyRef_ = ref;
    a.position_ = p;
    a.velocity_ = glm::vec3(0);
    a.placed_ = true;
    a.transform().SetPosition(p);
    a.lastWritten_ = a.transform().position();
    return true;
}

void NavWorld::Unplace(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && current_) current_->crowd()->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
    a.placed_ = false;
    a.polyRef_ = 0;
}

bool NavWorld::RequestTarget(NavMeshAgent& a, const glm::vec3& target) {
    NavMesh* m = mesh();
    if (!m || (!a.placed_ && !Place(a, a.transform().position()))) {
        Log::Warning("NavMeshAgent: SetDestination on \"" + a.sceneObject().name + "\", which is not on a nav mesh");
        return false;
    }
    dtPolyRef ref;
    glm::vec3 p;
    a.arrived_ = false;
    if (!Nearest(*m, target, ref, p)) {
        a.path_ = NavMeshAgent::PathState::Failed;
        a.destination_ = target;
        a.remaining_ = NavMeshAgent::Infinity;
        return false;
    }
    a.destination_ = p;
    if (a.crowdIndex_ >= 0) {
        PushCrowdParams(a, false);
        m->crowd()->requestMoveTarget(a.crowdIndex_, ref, &p.x);
        a.path_ = NavMeshAgent::PathState::Pending;
        a.remaining_ = NavMeshAgent::Infinity;
    } else {
        a.path_ = NavMeshAgent::PathState::Valid;
        a.remaining_ = glm::length(p - a.position_);
    }
    return true;
}

void NavWorld::Stop(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && a.path_ != NavMeshAgent::PathState::Pending) {
        const float zero[3] = {0, 0, 0};
        current_->crowd()->requestMoveVelocity(a.crowdIndex_, zero);
    }
}

void NavWorld::Resume(NavMeshAgent& a) {
    if (a.path_ == NavMeshAgent::PathState::Valid && !a.arrived_ && a.crowdIndex_ >= 0) RequestTarget(a, a.destination_);
}

void NavWorld::PushCrowdParams(NavMeshAgent& a, bool force) {
    // Braking caps the speed so the agent can halt stoppingDistance short of the target.
    float maxSpeed = a.speed;
    bool moving = a.path_ == NavMeshAgent::PathState::Valid && !a.arrived_ && !a.stopped_;
    if (a.autoBraking && moving && std::isfinite(a.remaining_)) {
        float left = std::max(0.0f, a.remaining_ - a.stoppingDistance);
        maxSpeed = std::min(maxSpeed, std::max(0.5f, std::sqrt(2 * a.acceleration * left)));
    }
    const float want[7] = {a.radius, a.height, a.acceleration, maxSpeed, float(a.obstacleAvoidance),
                           float(CrowdFlags(a, moving)), 0};
    if (!force && std::equal(want, want + 7, a.appliedParams_)) return;
    std::copy(want, want + 7, a.appliedParams_);
    dtCrowdAgentParams p = current_->crowd()->getAgent(a.crowdIndex_)->params;
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = a.radius * 12;
    p.pathOptimizationRange = a.radius * 30;
    p.updateFlags = CrowdFlags(a, moving);
    p.obstacleAvoidanceType = (unsigned char)std::max(0, int(a.obstacleAvoidance) - 1);
    current_->crowd()->updateAgentParameters(a.crowdIndex_, &p);
}

void NavWorld::SyncAgent(NavMeshAgent& a) {
    if (!a.placed_) {
        Place(a, a.transform().position());
        if (!a.placed_) return;
    }
    if (a.quality != a.placedQuality_) {
        // Keep the destination across the switch.
        bool had = a.path_ == NavMeshAgent::PathState::Valid || a.path_ == NavMeshAgent::PathState::Pending;
        bool arrived = a.arrived_;
        glm::vec3 vel = a.velocity_;
        Place(a, a.position_);
        if (had && !arrived) RequestTarget(a, a.destination_);
        if (had && arrived) {
            a.path_ = NavMeshAgent::PathState::Valid;
            a.arrived_ = true;
            if (a.crowdIndex_ >= 0) Stop(a);
        }
        if (a.crowdIndex_ < 0) a.velocity_ = vel;
    }
    // Code moved the object: the agent follows, as with Warp, but keeps its destination.
    glm::vec3 now = a.transform().position();
    glm::vec3 d = now - a.lastWritten_;
    if (glm::dot(d, d) > 1e-8f) {
        bool had = a.path_ != NavMeshAgent::PathState::None && a.path_ != NavMeshAgent::PathState::Failed;
        bool arrived = a.arrived_;
        Place(a, now);
        if (had && !arrived) RequestTarget(a, a.destination_);
    }
    if (a.crowdIndex_ >= 0) PushCrowdParams(a, false);
}

void NavWorld::Arrive(NavMeshAgent& a) {
    a.arrived_ = true;
    if (a.crowdIndex_ >= 0) {
        const float zero[3] = {0, 0, 0};
        current_->crowd()->requestMoveVelocity(a.crowdIndex_, zero);
        PushCrowdParams(a, false);
    }
}

void NavWorld::FinishCrowd(NavMeshAgent& a) {
    const dtCrowdAgent* ag = current_->crowd()->getAgent(a.crowdIndex_);
    a.position_ = {ag->npos[0], ag->npos[1], ag->npos[2]};
    a.velocity_ = {ag->vel[0], ag->vel[1], ag->vel[2]};
    a.polyRef_ = ag->corridor.getFirstPoly();
    using PS = NavMeshAgent::PathState;
    if (a.path_ == PS::Pending) {
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            a.path_ = PS::Valid;
            if (a.stopped_) Stop(a);
        } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            a.path_ = PS::Failed;
            a.remaining_ = NavMeshAgent::Infinity;
        }
    }
    if (a.path_ != PS::Valid) return;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        float d = 0;
        glm::vec3 prev = a.position_;
        for (int i = 0; i < ag->ncorners; ++i) {
            glm::vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
            d += glm::length(c - prev);
            prev = c;
        }
        if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
            d += glm::length(glm::vec3(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]) - prev);
        a.remaining_ = d;
    } else {
        a.remaining_ = glm::length(a.destination_ - a.position_);
    }
    if (!a.arrived_ && !a.stopped_ && a.remaining_ <= std::max(a.stoppingDistance, kArriveEpsilon)) Arrive(a);
    // Pushed away from its resting point by others: walk back.
    else if (a.arrived_ && !a.stopped_ && a.remaining_ > a.stoppingDistance + a.radius * 2) RequestTarget(a, a.destination_);
}

void NavWorld::StepLight(NavMeshAgent& a, float dt) {
    NavMesh& m = *current_;
    using PS = NavMeshAgent::PathState;
    if (!m.navMesh()->isValidPolyRef(a.polyRef_)) {
        // The tile under the mover was rebuilt (carving).
        dtPolyRef ref;
        glm::vec3 p;
        if (!Nearest(m, a.position_, ref, p)) return;
        a.polyRef_ = ref;
        a.position_ = p;
    }
    glm::vec3 desired(0);
    if (a.path_ == PS::Valid) {
        glm::vec3 to = a.destination_ - a.position_;
        a.remaining_ = glm::length(to);
        if (!a.arrived_ && !a.stopped_ && a.remaining_ <= std::max(a.stoppingDistance, kArriveEpsilon)) a.arrived_ = true;
        else if (a.arrived_ && a.remaining_ > a.stoppingDistance + a.radius * 2) a.arrived_ = false;
        if (!a.arrived_ && !a.stopped_) {
            glm::vec3 flat(to.x, 0, to.z);
            float len = glm::length(flat);
            float cap = a.speed;
            if (a.autoBraking) cap = std::min(cap, std::sqrt(2 * a.acceleration * std::max(0.0f, a.remaining_ - a.stoppingDistance)));
            if (len > 1e-6f) desired = flat / len * cap;
        }
    }
    glm::vec3 dv = desired - a.velocity_;
    float maxDv = a.acceleration * dt;
    float dvl = glm::length(dv);
    if (dvl > maxDv) dv *= maxDv / dvl;
    a.velocity_ += dv;
    if (glm::length(a.velocity_) < 1e-4f) a.velocity_ = glm::vec3(0);

    // Separation as a position push from bodies in the physics grid (last step's positions), so
    // an agent at rest keeps an exact zero velocity.
    glm::vec3 push(0);
    const float reach = a.radius * 2;
    PhysicsWorld& pw = PhysicsWorld::Get();
    const SceneObject* self = &a.sceneObject();
    Aabb box{a.position_ - glm::vec3(reach, a.height, reach), a.position_ + glm::vec3(reach, a.height, reach)};
    pw.ForEachInBox(box, [&](int i) {
        const WorldShape& s = pw.shape(i);
        if (s.type == ShapeType::Box) return;
        // A live collider's object is alive, so comparing addresses is comparing identities.
        if (!pw.collider(i) || pw.owner(i) == self) return;
        glm::vec3 centre = (s.a + s.b) * 0.5f;
        glm::vec3 d(a.position_.x - centre.x, 0, a.position_.z - centre.z);
        float dist = glm::length(d);
        if (dist >= reach || dist < 1e-5f) return;
        push += d / dist * (reach - dist) * 0.5f;
    });
    float pushLen = glm::length(push);
    float maxPush = std::max(a.speed * dt * 0.5f, reach * 0.1f);
    if (pushLen > maxPush) push *= maxPush / pushLen;

    glm::vec3 target = a.position_ + a.velocity_ * dt + push;
    if (target == a.position_) return;
    float result[3];
    dtPolyRef visited[16];
    int nvisited = 0;
    if (dtStatusFailed(m.query()->moveAlongSurface(a.polyRef_, &a.position_.x, &target.x, &m.filter(), result, visited,
                                                   &nvisited, 16)) ||
        nvisited == 0)
        return;
    a.polyRef_ = visited[nvisited - 1];
    float h;
    if (dtStatusSucceed(m.query()->getPolyHeight(a.polyRef_, result, &h))) result[1] = h;
    glm::vec3 moved(result[0], result[1], result[2]);
    // Sliding along an edge: keep only the velocity that survived the clamp.
    if (dt > 0 && pushLen == 0) {
        glm::vec3 actual = (moved - a.position_) / dt;
        actual.y = 0;
        if (glm::length(actual) < glm::length(glm::vec3(a.velocity_.x, 0, a.velocity_.z)) - 1e-3f) a.velocity_ = actual;
    }
    a.position_ = moved;
}

void NavWorld::WriteTransform(NavMeshAgent& a, float dt) {
    Transform& t = a.transform();
    glm::vec3 flat(a.velocity_.x, 0, a.velocity_.z);
    if (a.updateRotation && glm::dot(flat, flat) > 1e-4f) {
        float want = std::atan2(flat.x, flat.z);
        float diff = want - a.yaw_;
        // remainder() returns its argument unchanged within half the period; skip the libm call then.
        if (std::fabs(diff) > float(M_PI)) diff = std::remainder(diff, 2.0f * float(M_PI));
        float maxTurn = glm::radians(a.angularSpeed) * dt;
        a.yaw_ += std::clamp(diff, -maxTurn, maxTurn);
        t.SetRotation(glm::angleAxis(a.yaw_, glm::vec3(0, 1, 0)));
    }
    if (a.position_ != a.lastWritten_) {
        t.SetPosition(a.position_);
        a.lastWritten_ = t.position();
    }
}

// ---- obstacles ------------------------------------------------------------------------------

void NavWorld::Carve(NavMeshObstacle& o) {
    if (!current_ || !o.carving || o.ref_) return;
    const Transform& t = o.transform();
    glm::vec3 c = t.TransformPoint(o.center);
    glm::vec3 half = glm::abs(o.size * t.lossyScale()) * 0.5f;
    float yaw = Yaw(t.rotation());
    dtObstacleRef ref = 0;
    if (dtStatusSucceed(current_->tileCache()->addBoxObstacle(&c.x, &half.x, yaw, &ref))) {
        o.ref_ = ref;
        o.carvedAt_ = c;
        o.carvedYaw_ = yaw;
    }
    // A full request queue leaves ref_ at 0; the next step tries again.
}

void NavWorld::Uncarve(NavMeshObstacle& o) {
    if (o.ref_ && current_) current_->tileCache()->removeObstacle(o.ref_);
    o.ref_ = 0;
}

// ---- the step -------------------------------------------------------------------------------

void NavWorld::Step(float dt) {
    NavMesh* m = mesh();
    if (!m) return;
    // 1. Carving: new, moved and dropped obstacles, then the tile rebuilds they need.
    for (NavMeshObstacle* o : obstacles_) {
        if (!o->carving) {
            Uncarve(*o);
            continue;
        }
        if (o->ref_) {
            glm::vec3 c = o->transform().TransformPoint(o->center);
            if (glm::length(c - o->carvedAt_) > o->carvingMoveThreshold ||
                std::fabs(Yaw(o->transform().rotation()) - o->carvedYaw_) > 0.01f)
                Uncarve(*o);
        }
        Carve(*o);
    }
    bool upToDate = false;
    for (int i = 0; i < 32 && !upToDate; ++i) m->tileCache()->update(dt, m->navMesh(), &upToDate);

    // 2. Agents: placement, quality switches, moves from code, parameters.
    for (size_t i = 0; i < agents_.size(); ++i) SyncAgent(*agents_[i]);
    // 3. Crowd agents, then light movers.
    m->crowd()->update(dt, nullptr);
    for (NavMeshAgent* a : agents_) {
        if (!a->placed_) continue;
        if (a->crowdIndex_ >= 0) FinishCrowd(*a);
        else StepLight(*a, dt);
    }
    // 4. Transforms.
    for (NavMeshAgent* a : agents_)
        if (a->placed_) WriteTransform(*a, dt);
}

}  // namespace engine
