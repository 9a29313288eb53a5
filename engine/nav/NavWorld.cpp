#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Capacity.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/CorridorFollower.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSteering.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float kArriveEpsilon = 0.05f;
// Closing in on the path's end no further for this long, within this many radii beyond the
// stopping distance, counts as there (see ReachedEnd); pushed farther than kRewalkRadii from a
// resting point, the agent walks back.
constexpr float kStallSeconds = 0.5f;
constexpr float kStallRadii = 2;
constexpr float kRewalkRadii = 3;
constexpr float kCreepDistance = 0.02f;
// Where a target or spawn point may lie off the mesh before it counts as unreachable.
// Searched in widening boxes: the wide one visits most of an arena's polygons.
const float kNearExtents[3] = {2, 4, 2};
const float kMidExtents[3] = {12, 8, 12};
const float kFarExtents[3] = {60, 20, 60};

bool Nearest(NavMesh& m, const glm::vec3& p, dtPolyRef& ref, glm::vec3& out) {
    float pt[3];
    ref = 0;
    m.query()->findNearestPoly(&p.x, kNearExtents, &m.filter(), &ref, pt);
    if (!ref) m.query()->findNearestPoly(&p.x, kMidExtents, &m.filter(), &ref, pt);
    if (!ref) m.query()->findNearestPoly(&p.x, kFarExtents, &m.filter(), &ref, pt);
    if (!ref) return false;
    out = {pt[0], pt[1], pt[2]};
    return true;
}

// The point on polygon ref straight above or below p, when p lies over it within climbing height:
// then it is also what the nearest-polygon search would return.
bool OverPoly(NavMesh& m, dtPolyRef ref, const dtMeshTile* tile, const dtPoly* poly, const glm::vec3& p, glm::vec3& out) {
    float h;
    if (!InsidePoly(tile, poly, &p.x) || !PolyHeight(*m.query(), ref, tile, poly, &p.x, h)) return false;
    if (std::fabs(h - p.y) > tile->header->walkableClimb) return false;
    out = {p.x, h, p.z};
    return true;
}

bool OnPoly(NavMesh& m, dtPolyRef ref, const glm::vec3& p, glm::vec3& out) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (!ref || dtStatusFailed(m.navMesh()->getTileAndPolyByRef(ref, &tile, &poly))) return false;
    return OverPoly(m, ref, tile, poly, p, out);
}

// The same on a polygon linked to ref, or on one linked to those: a point one step past the last
// lies there far more often than not, and a look at a few neighbours costs a fraction of the search.
bool OnNeighbour(NavMesh& m, dtPolyRef ref, const glm::vec3& p, dtPolyRef& found, glm::vec3& out) {
    const dtNavMesh& nav = *m.navMesh();
    const dtQueryFilter& f = m.filter();
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (!ref || dtStatusFailed(nav.getTileAndPolyByRef(ref, &tile, &poly))) return false;
    // The search's filter test (its own body is not exported).
    auto passes = [&](const dtPoly* np) { return (np->flags & f.getIncludeFlags()) && !(np->flags & f.getExcludeFlags()); };
    for (int ring = 0; ring < 2; ++ring) {
        for (unsigned l = poly->firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
            const dtPolyRef n = tile->links[l].ref;
            const dtMeshTile* nt = nullptr;
            const dtPoly* np = nullptr;
            nav.getTileAndPolyByRefUnsafe(n, &nt, &np);
            if (!passes(np)) continue;
            if (ring == 0) {
                if (!OverPoly(m, n, nt, np, p, out)) continue;
                found = n;
                return true;
            }
            for (unsigned k = np->firstLink; k != DT_NULL_LINK; k = nt->links[k].next) {
                const dtPolyRef o = nt->links[k].ref;
                if (o == ref) continue;
                const dtMeshTile* ot = nullptr;
                const dtPoly* op = nullptr;
                nav.getTileAndPolyByRefUnsafe(o, &ot, &op);
                if (!passes(op) || !OverPoly(m, o, ot, op, p, out)) continue;
                found = o;
                return true;
            }
        }
    }
    return false;
}

// A target moved within the polygon that ends the agent's full path keeps that path: the corridor's
// end slides to it instead of a new search (a steered leader asks for a new target every frame).
// over: p is known to lie over that polygon.
bool NudgeCrowdTarget(NavMesh& m, int index, dtPolyRef ref, const glm::vec3& p, bool over) {
    dtCrowdAgent* ag = m.crowd()->getEditableAgent(index);
    if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->targetReplan || ag->partial ||
        ag->targetRef != ref || ag->corridor.getLastPoly() != ref)
        return false;
    constexpr int kMaxPath = 256;  // the crowd's corridors
    const int n = ag->corridor.getPathCount();
    if (over && n > 0 && n < kMaxPath) {
        // The library's move from the old end would stop in the last polygon at p itself and leave the
        // path as it is: set that directly (through a copy, the path may not be its own source).
        dtPolyRef path[kMaxPath];
        std::copy(ag->corridor.getPath(), ag->corridor.getPath() + n, path);
        ag->corridor.setCorridor(&p.x, path, n);
        dtVcopy(ag->targetPos, &p.x);
        return true;
    }
    if (!ag->corridor.moveTargetPosition(&p.x, m.query(), &m.filter())) return false;
    const float* t = ag->corridor.getTarget();
    if (ag->corridor.getLastPoly() != ref || dtVdistSqr(t, &p.x) > 1e-6f) {
        // Blocked on the way: ask for a proper path (the request resets the corridor).
        return false;
    }
    dtVcopy(ag->targetPos, t);
    return true;
}

// How far a crowd agent looks for others and for walls, in radii.
constexpr float kCollisionRadii = 8;

// Crowd agents look past their next corner for a shortcut (the one after it in sight) on one step in
// this many, spread over the agents: a shortcut is taken a few frames later than it could be, and the
// sight ray, the dearest part of a step, is cast a quarter as often.
constexpr uint32_t kVisibilitySteps = 4;

// A wall segment the agent faces, as the crowd found them in its last update.
bool FacesWall(const dtCrowdAgent& ag) {
    for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
        const float* s = ag.boundary.getSegment(j);
        if (dtTriArea2D(ag.npos, s, s + 3) >= 0.0f) return true;
    }
    return false;
}

// Avoidance only while walking, so an agent at rest settles to an exact zero velocity, and only with
// something to avoid: in the open it would only round the wanted velocity to its nearest sample.
unsigned char CrowdFlags(const NavMeshAgent& a, bool avoid, bool lookAhead) {
    unsigned char f = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    if (lookAhead) f |= DT_CROWD_OPTIMIZE_VIS;
    if (avoid && a.obstacleAvoidance != ObstacleAvoidance::None) f |= DT_CROWD_OBSTACLE_AVOIDANCE;
    return f;
}

// An agent's crowd parameters, built in this one place for adding and for updating.
dtCrowdAgentParams CrowdParams(const NavMeshAgent& a, float maxSpeed, unsigned char flags) {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = a.radius * kCollisionRadii;
    p.pathOptimizationRange = a.radius * 30;
    p.updateFlags = flags;
    p.obstacleAvoidanceType = (unsigned char)std::max(0, int(a.obstacleAvoidance) - 1);
    p.separationWeight = 0;
    return p;
}

CorridorFollowerParams FollowerParams(const NavMeshAgent& a) {
    return {.radius = a.radius, .speed = a.speed, .acceleration = a.acceleration, .stoppingDistance = a.stoppingDistance,
            .autoBraking = a.autoBraking};
}

float Braking(const NavMeshAgent& a, float remaining) {
    return BrakingSpeed(a.speed, a.acceleration, a.stoppingDistance, a.autoBraking, remaining);
}

// The cell holding offset v (from the grid's low corner), clamped into [0, last]; lastF is last as a
// float, worked out once per grid.
int ClampedCell(float v, float invCell, int last, float lastF) {
    float c = v * invCell;
    if (!(c > 0)) return 0;
    return c >= lastF ? last : int(c);
}

float Yaw(const glm::quat& q) {
    glm::vec3 f = q * glm::vec3(0, 0, 1);
    return std::atan2(f.x, f.z);
}

// The turn about +y that faces +z along (x, z), as (w, y) of a unit quaternion with w >= 0: the
// half-angle identities tan(a/2) = sin a / (1 + cos a) = (1 - cos a) / sin a, each used where it
// does not cancel. (0, 0) gives no turn.
glm::vec2 HalfTurnToward(float x, float z) {
    float len = std::sqrt(x * x + z * z);
    glm::vec2 h = z >= 0 ? glm::vec2(len + z, x) : glm::vec2(std::fabs(x), x < 0 ? z - len : len - z);
    float n = h.x * h.x + h.y * h.y;
    if (!(n > 0)) return {1, 0};
    return h / std::sqrt(n);
}

}  // namespace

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
    tilesChanging_ = false;
}

// ---- registration ---------------------------------------------------------------------------

void NavWorld::AddAgent(NavMeshAgent& a) {
    if (a.registered_) return;
    a.registered_ = true;
    a.worldIndex_ = int(agents_.size());
    agents_.push_back(&a);
    glm::vec3 p = a.transform().position();
    a.position_ = a.lastWritten_ = p;
    glm::vec3 f = a.transform().rotation() * glm::vec3(0, 0, 1);
    glm::vec2 h = HalfTurnToward(f.x, f.z);
    a.headW_ = h.x;
    a.headY_ = h.y;
    if (mesh()) Place(a, p);
}

void NavWorld::ReserveOneMore() {
    ReserveDoubling(agents_, OneMoreRoom(agentRoom_, agents_.size()));
    // The grid holds the round bodies of the last physics build; the copy brings one more.
    const size_t n = OneMoreRoom(bodyRoom_, size_t(PhysicsWorld::Get().proxyCount()));
    SeparationGrid& g = sep_;
    for (auto* v : {&g.x, &g.z, &g.yMin, &g.yMax}) ReserveDoubling(*v, n);
    ReserveDoubling(g.owner, n);
    ReserveDoubling(g.cellOf, n);
    ReserveDoubling(g.source, n);
    ReserveDoubling(g.cellStart, 4 * n + 65);  // the largest table BuildSeparationGrid allows
}

void NavWorld::ReserveObstacle() { ReserveDoubling(obstacles_, OneMoreRoom(obstacleRoom_, obstacles_.size())); }

void NavWorld::RemoveAgent(NavMeshAgent& a) {
    if (!a.registered_) return;
    Unplace(a);
    int i = a.worldIndex_;
    assert(size_t(i) < agents_.size() && agents_[size_t(i)] == &a && "swap-remove: the agent's slot holds another");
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
    assert(size_t(i) < obstacles_.size() && obstacles_[size_t(i)] == &o && "swap-remove: the obstacle's slot holds another");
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
        const dtCrowdAgentParams params = CrowdParams(a, a.speed, CrowdFlags(a, false, true));
        a.crowdIndex_ = m->crowd()->addAgent(&p.x, &params);
        if (a.crowdIndex_ < 0) {
            Log::Warning("NavMeshAgent: the crowd is full (maxCrowdAgents); \"" + a.sceneObject().name + "\" stays put");
            return false;
        }
        PushCrowdParams(a, true);
    } else {
        a.followerIndex_ = m->followers()->add(ref, &p.x, FollowerParams(a));
        if (a.followerIndex_ < 0) {
            Log::Warning("NavMeshAgent: no room for another follower (maxFollowers); \"" + a.sceneObject().name +
                         "\" stays put");
            return false;
        }
    }
    a.polyRef_ = ref;
    a.position_ = p;
    a.velocity_ = glm::vec3(0);
    a.avoidNear_ = false;
    // Closing in starts afresh from the new spot, also when the same point is asked for again.
    a.closest_ = NavMeshAgent::Infinity;
    a.stall_ = 0;
    a.placed_ = true;
    a.transform().SetPosition(p);
    a.lastWritten_ = a.transform().position();
    return true;
}

void NavWorld::Unplace(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && current_) current_->crowd()->removeAgent(a.crowdIndex_);
    if (a.followerIndex_ >= 0 && current_) current_->followers()->remove(a.followerIndex_);
    a.crowdIndex_ = -1;
    a.followerIndex_ = -1;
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
    // The unit in front of a follower sends every centimetre it moves: a point that crept no farther
    // than this from the last keeps the follower's stall timer, or one held back by a body would never
    // count as there and walk in place while its front crept on.
    const float cx = target.x - a.destination_.x, cz = target.z - a.destination_.z;
    const bool crept = a.followerIndex_ >= 0 && a.path_ == NavMeshAgent::PathState::Valid &&
                       cx * cx + cz * cz < kCreepDistance * kCreepDistance;
    if (!crept) {
        a.closest_ = NavMeshAgent::Infinity;
        a.stall_ = 0;
    }
    if (a.followerIndex_ >= 0) return RequestFollowerTarget(a, target);
    // A steered leader's next target is nearly always on the polygon of its last one: snap there
    // without searching.
    const dtCrowdAgent* ag = a.crowdIndex_ >= 0 ? m->crowd()->getAgent(a.crowdIndex_) : nullptr;
    const bool near = ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    bool over = false;
    if (near && OnPoly(*m, ag->targetRef, target, p)) {
        ref = ag->targetRef;
        over = true;
    } else if (!(near && OnNeighbour(*m, ag->targetRef, target, ref, p)) && !Nearest(*m, target, ref, p)) {
        a.path_ = NavMeshAgent::PathState::Failed;
        a.destination_ = target;
        a.remaining_ = NavMeshAgent::Infinity;
        return false;
    }
    a.destination_ = a.pathEnd_ = p;
    PushCrowdParams(a, false);
    if (a.path_ == NavMeshAgent::PathState::Valid && NudgeCrowdTarget(*m, a.crowdIndex_, ref, p, over)) return true;
    m->crowd()->requestMoveTarget(a.crowdIndex_, ref, &p.x);
    a.path_ = NavMeshAgent::PathState::Pending;
    a.remaining_ = NavMeshAgent::Infinity;
    return true;
}

// A follower's next point is nearly always on the polygon its corridor ends on (its last point's),
// on the one it stands on, or next to the first: snap there without searching.
bool NavWorld::RequestFollowerTarget(NavMeshAgent& a, const glm::vec3& target) {
    NavMesh& m = *current_;
    CorridorFollower& fs = *m.followers();
    CorridorFollower::Follower& f = fs.follower(a.followerIndex_);
    dtPolyRef ref = f.corridor.getLastPoly();
    glm::vec3 p;
    const dtPolyRef last = ref;
    if (!OnPoly(m, ref, target, p) && !OnPoly(m, ref = a.polyRef_, target, p) && !OnNeighbour(m, last, target, ref, p) &&
        !Nearest(m, target, ref, p)) {
        a.path_ = NavMeshAgent::PathState::Failed;
        a.destination_ = target;
        a.remaining_ = NavMeshAgent::Infinity;
        fs.resetTarget(a.followerIndex_);
        return false;
    }
    fs.requestTarget(a.followerIndex_, ref, &p.x);
    const float* end = f.corridor.getTarget();
    a.destination_ = p;
    a.pathEnd_ = {end[0], end[1], end[2]};
    a.path_ = NavMeshAgent::PathState::Valid;
    a.remaining_ = glm::length(a.pathEnd_ - a.position_);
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
    const bool moving = a.path_ == NavMeshAgent::PathState::Valid && !a.arrived_ && !a.stopped_;
    const float maxSpeed = moving ? Braking(a, a.remaining_) : a.speed;
    const bool avoid = moving && a.avoidNear_;
    const bool look = (steps_ + uint32_t(a.crowdIndex_)) % kVisibilitySteps == 0;
    const unsigned char flags = CrowdFlags(a, avoid, look);
    const float want[7] = {a.radius, a.height, a.acceleration, maxSpeed, float(a.obstacleAvoidance), float(flags), 0};
    if (!force && std::equal(want, want + 7, a.appliedParams_)) return;
    std::copy(want, want + 7, a.appliedParams_);
    const dtCrowdAgentParams p = CrowdParams(a, maxSpeed, flags);
    current_->crowd()->updateAgentParameters(a.crowdIndex_, &p);
}

// Another crowd agent within twice a's query range, where they stood after the last step: avoidance
// is then under way before the crowd counts it a neighbour, as when avoidance ran all the time (two
// agents meeting head-on keep as wide a berth).
bool NavWorld::CrowdAgentNear(const NavMeshAgent& a) const {
    const float reach = a.radius * kCollisionRadii * 2;
    for (const CrowdSpot& c : crowdAt_) {
        const float dx = c.x - a.position_.x, dz = c.z - a.position_.z;
        if (c.agent != &a && dx * dx + dz * dz < reach * reach) return true;
    }
    return false;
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
        if (a.followerIndex_ >= 0) {
            a.velocity_ = vel;
            float* fv = current_->followers()->follower(a.followerIndex_).vel;
            fv[0] = vel.x, fv[1] = vel.y, fv[2] = vel.z;
        }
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
    if (a.crowdIndex_ >= 0) {
        // Only an agent that avoids at all needs the scan (it reads every crowd agent).
        a.avoidNear_ = a.obstacleAvoidance != ObstacleAvoidance::None &&
                       (CrowdAgentNear(a) || FacesWall(*current_->crowd()->getAgent(a.crowdIndex_)));
        PushCrowdParams(a, false);
    }
    if (a.followerIndex_ >= 0) {
        CorridorFollower::Follower& f = current_->followers()->follower(a.followerIndex_);
        f.params = FollowerParams(a);
        f.halt = a.path_ != NavMeshAgent::PathState::Valid || a.arrived_ || a.stopped_;
    }
}

// The arrival rule of both motion qualities: within stoppingDistance of the path's end, or as close
// as it gets: a little beyond that and no closer for a moment (the end lies against a wall the
// crowd's avoidance keeps it a radius from, or another unit stands on it).
bool NavWorld::ReachedEnd(NavMeshAgent& a, float dt) {
    const bool there = a.remaining_ <= std::max(a.stoppingDistance, kArriveEpsilon);
    if (!there && a.remaining_ < a.closest_ - 0.01f) {
        a.closest_ = a.remaining_;
        a.stall_ = 0;
        return false;
    }
    a.stall_ += dt;
    return there || (a.remaining_ <= a.stoppingDistance + a.radius * kStallRadii && a.stall_ >= kStallSeconds);
}

void NavWorld::Arrive(NavMeshAgent& a) {
    a.arrived_ = true;
    if (a.crowdIndex_ >= 0) {
        const float zero[3] = {0, 0, 0};
        current_->crowd()->requestMoveVelocity(a.crowdIndex_, zero);
        PushCrowdParams(a, false);
    }
}

void NavWorld::FinishCrowd(NavMeshAgent& a, float dt) {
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
    // Measured to where the corridor really ends: short of the destination when that is out of
    // reach. While the crowd walks it (a re-plan included) the corners lead there; at rest, or
    // held by a velocity request, the corners are stale and the end is as far as it looks.
    const bool walking = ag->targetState != DT_CROWDAGENT_TARGET_NONE && ag->targetState != DT_CROWDAGENT_TARGET_VELOCITY &&
                         ag->corridor.getPathCount() > 0;
    if (ag->corridor.getPathCount() > 0) {
        const float* end = ag->corridor.getTarget();
        a.pathEnd_ = {end[0], end[1], end[2]};
    }
    a.remaining_ = walking ? AlongCorners(a.position_, ag->cornerVerts, ag->cornerFlags, ag->ncorners, &a.pathEnd_.x)
                           : glm::length(a.pathEnd_ - a.position_);
    if (!a.arrived_ && !a.stopped_ && ReachedEnd(a, dt)) Arrive(a);
    // Pushed away from its resting point by others: walk back.
    else if (a.arrived_ && !a.stopped_ && a.remaining_ > a.stoppingDistance + a.radius * kRewalkRadii) RequestTarget(a, a.destination_);
}

// A body is gathered when it is round (boxes are walls and floors) and its collider is still live.
// The cell matches the largest separation reach, so a query reads at most 3x3 cells.
void NavWorld::BuildSeparationGrid() {
    SeparationGrid& g = sep_;
    g.dimX = g.dimZ = 0;
    float reach = 0;
    for (const NavMeshAgent* a : agents_)
        if (a->placed_ && a->followerIndex_ >= 0) reach = std::max(reach, a->radius * 2);
    if (!(reach > 0)) return;
    PhysicsWorld& pw = PhysicsWorld::Get();
    g.source.clear();
    ReserveDoubling(g.source, size_t(pw.proxyCount()));
    float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float hi[2] = {-lo[0], -lo[1]};
    for (int i = 0; i < pw.proxyCount(); ++i) {
        const WorldShape& s = pw.shape(i);
        if (s.type == ShapeType::Box || !pw.collider(i)) continue;
        float cx = (s.a.x + s.b.x) * 0.5f, cz = (s.a.z + s.b.z) * 0.5f;
        // A body at a non-finite place pushes nobody (its bounds overlap nothing either).
        if (!std::isfinite(cx) || !std::isfinite(cz)) continue;
        g.source.push_back(i);
        lo[0] = std::min(lo[0], cx);
        lo[1] = std::min(lo[1], cz);
        hi[0] = std::max(hi[0], cx);
        hi[1] = std::max(hi[1], cz);
    }
    const size_t n = g.source.size();
    if (n == 0) return;
    // Coarser cells when the bodies are spread far apart: the table is cleared and summed every
    // step, so it stays within a few cells per body.
    double cell = reach;
    const double maxCells = 4.0 * double(n) + 64;
    while ((double(hi[0] - lo[0]) / cell + 1) * (double(hi[1] - lo[1]) / cell + 1) > maxCells) cell *= 2;
    g.minX = lo[0];
    g.minZ = lo[1];
    g.invCell = float(1 / cell);
    g.dimX = std::max(1, int(double(hi[0] - lo[0]) / cell) + 1);
    g.dimZ = std::max(1, int(double(hi[1] - lo[1]) / cell) + 1);
    g.lastX = float(g.dimX - 1);
    g.lastZ = float(g.dimZ - 1);

    // Counting sort by cell, stable in proxy order so that the push sums stay deterministic.
    const uint32_t cells = uint32_t(g.dimX) * uint32_t(g.dimZ);
    // Sized for the largest table this body count allows: a crowd spreading out allocates nothing.
    ReserveDoubling(g.cellStart, size_t(maxCells) + 1);
    g.cellStart.assign(cells + 1, 0);
    g.cellOf.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const WorldShape& s = pw.shape(g.source[k]);
        int cx = ClampedCell((s.a.x + s.b.x) * 0.5f - g.minX, g.invCell, g.dimX - 1, g.lastX);
        int cz = ClampedCell((s.a.z + s.b.z) * 0.5f - g.minZ, g.invCell, g.dimZ - 1, g.lastZ);
        g.cellOf[k] = uint32_t(cz) * uint32_t(g.dimX) + uint32_t(cx);
        ++g.cellStart[g.cellOf[k] + 1];
    }
    for (uint32_t c = 0; c < cells; ++c) g.cellStart[c + 1] += g.cellStart[c];
    g.x.resize(n);
    g.z.resize(n);
    g.yMin.resize(n);
    g.yMax.resize(n);
    g.owner.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const int i = g.source[k];
        const WorldShape& s = pw.shape(i);
        const uint32_t at = g.cellStart[g.cellOf[k]]++;
        g.x[at] = (s.a.x + s.b.x) * 0.5f;
        g.z[at] = (s.a.z + s.b.z) * 0.5f;
        g.yMin[at] = s.bounds.min.y;
        g.yMax[at] = s.bounds.max.y;
        g.owner[at] = pw.owner(i);
    }
    // Each start was advanced to the next cell's start; shift them back.
    for (uint32_t c = cells; c > 0; --c) g.cellStart[c] = g.cellStart[c - 1];
    g.cellStart[0] = 0;
}

// Separation as a position push from round bodies (last step's physics positions), so an agent at
// rest keeps an exact zero velocity. Inline in the follower step, its one caller: it runs for every
// follower each step.
inline glm::vec3 NavWorld::SeparationPush(const NavMeshAgent& a, float dt) const {
    glm::vec3 push(0);
    const float reach = a.radius * 2;
    const SeparationGrid& g = sep_;
    if (g.dimX <= 0 || !(reach > 0)) return push;
    const SceneObject* self = &a.sceneObject();
    const float px = a.position_.x, pz = a.position_.z;
    const float yLo = a.position_.y - a.height, yHi = a.position_.y + a.height;
    const float reach2 = reach * reach;
    const int x0 = ClampedCell(px - reach - g.minX, g.invCell, g.dimX - 1, g.lastX);
    const int x1 = ClampedCell(px + reach - g.minX, g.invCell, g.dimX - 1, g.lastX);
    const int z0 = ClampedCell(pz - reach - g.minZ, g.invCell, g.dimZ - 1, g.lastZ);
    const int z1 = ClampedCell(pz + reach - g.minZ, g.invCell, g.dimZ - 1, g.lastZ);
    const uint32_t* start = g.cellStart.data();
    const float *gx = g.x.data(), *gz = g.z.data(), *gyMin = g.yMin.data(), *gyMax = g.yMax.data();
    const SceneObject* const* owner = g.owner.data();
    float sx = 0, sz = 0;
    for (int cz = z0; cz <= z1; ++cz) {
        // Cells of one row are adjacent in the sorted arrays: one run per row.
        const uint32_t row = uint32_t(cz) * uint32_t(g.dimX);
        const uint32_t end = start[row + uint32_t(x1) + 1];
        for (uint32_t k = start[row + uint32_t(x0)]; k < end; ++k) {
            const float dx = px - gx[k], dz = pz - gz[k];
            const float d2 = dx * dx + dz * dz;
            if (d2 >= reach2 || gyMin[k] > yHi || gyMax[k] < yLo || owner[k] == self) continue;
            const float dist = std::sqrt(d2);
            if (dist >= reach || dist < 1e-5f) continue;
            const float w = (reach - dist) * 0.5f / dist;
            sx += dx * w;
            sz += dz * w;
        }
    }
    push.x = sx;
    push.z = sz;
    const float pushLen = glm::length(push);
    const float maxPush = std::max(a.speed * dt * 0.5f, reach * 0.1f);
    if (pushLen > maxPush) push *= maxPush / pushLen;
    return push;
}

void NavWorld::StepFollower(NavMeshAgent& a, float dt) {
    CorridorFollower& fs = *current_->followers();
    const glm::vec3 push = SeparationPush(a, dt);
    fs.step(a.followerIndex_, &push.x, dt);
    const CorridorFollower::Follower& f = fs.follower(a.followerIndex_);
    a.position_ = {f.pos[0], f.pos[1], f.pos[2]};
    a.velocity_ = {f.vel[0], f.vel[1], f.vel[2]};
    a.polyRef_ = f.corridor.getFirstPoly();
    if (a.path_ != NavMeshAgent::PathState::Valid) return;
    const float* end = f.corridor.getTarget();
    a.pathEnd_ = {end[0], end[1], end[2]};
    a.remaining_ = f.remaining;
    if (!a.arrived_ && !a.stopped_ && ReachedEnd(a, dt)) a.arrived_ = true;
    // Pushed away from its resting point by others: walk back.
    else if (a.arrived_ && a.remaining_ > a.stoppingDistance + a.radius * kRewalkRadii) a.arrived_ = false;
}

void NavWorld::WriteTransform(NavMeshAgent& a, float dt) {
    Transform& t = a.sceneObject().transform();  // inline, unlike transform()
    glm::vec3 flat(a.velocity_.x, 0, a.velocity_.z);
    bool writeRotation = false;
    if (a.updateRotation && glm::dot(flat, flat) > 1e-4f) {
        const glm::vec2 want = HalfTurnToward(flat.x, flat.z);
        // The turn still to go, want times the inverse of the heading, the short way round.
        float rw = want.x * a.headW_ + want.y * a.headY_;
        float ry = want.y * a.headW_ - want.x * a.headY_;
        if (rw < 0) {
            rw = -rw;
            ry = -ry;
        }
        const float maxTurn = glm::radians(a.angularSpeed) * dt;
        if (maxTurn != a.turnStep_) {
            // Fixed steps and speeds: worked out once per agent, not per step.
            a.turnStep_ = maxTurn;
            const float half = std::clamp(maxTurn, 0.0f, float(M_PI)) * 0.5f;
            a.turnCos_ = std::cos(half);
            a.turnSin_ = std::sin(half);
        }
        if (rw >= a.turnCos_) {
            a.headW_ = want.x;
            a.headY_ = want.y;
        } else {
            const float s = ry < 0 ? -a.turnSin_ : a.turnSin_;
            float w = a.headW_ * a.turnCos_ - a.headY_ * s;
            float y = a.headW_ * s + a.headY_ * a.turnCos_;
            // Renormalised so that rounding cannot build up over many steps.
            float inv = 1 / std::sqrt(w * w + y * y);
            if (w < 0) inv = -inv;
            a.headW_ = w * inv;
            a.headY_ = y * inv;
        }
        writeRotation = true;
    }
    const bool moved = a.position_ != a.lastWritten_;
    if (writeRotation && moved) t.SetPositionAndRotation(a.position_, glm::quat(a.headW_, 0, a.headY_, 0));
    else if (writeRotation) t.SetRotation(glm::quat(a.headW_, 0, a.headY_, 0));
    else if (moved) t.SetPosition(a.position_);
    // A root's world position is the one just written, bit for bit: its matrix waits for a reader.
    if (moved) a.lastWritten_ = t.parent() ? t.position() : a.position_;
}

// ---- obstacles ------------------------------------------------------------------------------

void NavWorld::Carve(NavMeshObstacle& o) {
    if (!current_ || !o.carving || o.ref_) return;
    const Transform& t = o.transform();
    glm::vec3 c = t.TransformPoint(o.center);
    glm::vec3 half = glm::abs(o.size * t.lossyScale()) * 0.5f;
    float yaw = Yaw(t.rotation());
    if (const uint32_t ref = current_->AddCarve(c, half, yaw)) {
        tilesChanging_ = true;
        o.ref_ = ref;
        o.carvedAt_ = c;
        o.carvedYaw_ = yaw;
    }
    // With maxObstacles carved already ref_ stays 0; the next step tries again.
}

void NavWorld::Uncarve(NavMeshObstacle& o) {
    if (o.ref_ && current_) {
        current_->RemoveCarve(o.ref_);
        tilesChanging_ = true;
    }
    o.ref_ = 0;
}

// ---- the step -------------------------------------------------------------------------------

void NavWorld::Step(float dt) {
    NavMesh* m = mesh();
    if (!m) return;
    ++steps_;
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
    m->UpdateCarves();
    if (tilesChanging_) m->followers()->meshChanged();
    tilesChanging_ = false;

    // 2. Agents: placement, quality switches, moves from code, parameters.
    for (size_t i = 0; i < agents_.size(); ++i) SyncAgent(*agents_[i]);
    // 3. Crowd agents, then light movers.
    m->crowd()->update(dt, nullptr);
    BuildSeparationGrid();
    crowdAt_.clear();
    for (NavMeshAgent* a : agents_) {
        if (!a->placed_) continue;
        if (a->crowdIndex_ >= 0) {
            FinishCrowd(*a, dt);
            crowdAt_.push_back({a, a->position_.x, a->position_.z});
        } else if (a->followerIndex_ >= 0) {
            StepFollower(*a, dt);
        }
    }
    // 4. Transforms.
    for (NavMeshAgent* a : agents_)
        if (a->placed_) WriteTransform(*a, dt);
}

}  // namespace engine
