#include "engine/nav/CorridorFollower.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include "engine/nav/NavSteering.h"

namespace engine {
namespace {

constexpr int kMaxCorners = 4;
constexpr int kLookAhead = 8;  // corridor polygons checked for validity after the mesh changed
// The way ahead is worked out again after this many steps (pushes may have moved the follower off
// its line), as soon as the corridor changes, and on reaching a corner.
constexpr int kSteerSteps = 6;
constexpr float kCornerReach = 0.3f;
const float kNearExtents[3] = {2, 4, 2};
const float kWideExtents[3] = {12, 8, 12};

// The stretch of the edge between two linked polygons that the link really spans (a seam edge may
// be linked to a neighbour over part of its length).
bool Portal(const dtNavMesh& nav, dtPolyRef from, dtPolyRef to, float* left, float* right) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    nav.getTileAndPolyByRefUnsafe(from, &tile, &poly);
    for (unsigned l = poly->firstLink; l != DT_NULL_LINK; l = tile->links[l].next) {
        const dtLink& link = tile->links[l];
        if (link.ref != to) continue;
        const float* va = &tile->verts[poly->verts[link.edge] * 3];
        const float* vb = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
        if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
            dtVlerp(left, va, vb, float(link.bmin) / 255);
            dtVlerp(right, va, vb, float(link.bmax) / 255);
        } else {
            dtVcopy(left, va);
            dtVcopy(right, vb);
        }
        return true;
    }
    return false;
}

// True when the straight segment from a to b stays inside the corridor's polygons: it crosses each
// portal in turn. Then b is the one corner, found without the full funnel.
bool StraightThrough(const dtNavMesh& nav, const dtPolyRef* path, int n, const float* a, const float* b) {
    for (int i = 0; i + 1 < n; ++i) {
        float left[3], right[3], s, t;
        if (!Portal(nav, path[i], path[i + 1], left, right)) return false;
        if (!dtIntersectSegSeg2D(a, b, left, right, s, t) || t < 0 || t > 1 || s < 0 || s > 1) return false;
    }
    return true;
}

}  // namespace

CorridorFollower::~CorridorFollower() { dtFreeNavMeshQuery(query_); }

bool CorridorFollower::init(int maxFollowers, int maxPath, int maxNodes, const dtNavMesh* nav, const dtQueryFilter& filter) {
    max_ = std::max(1, maxFollowers);
    maxPath_ = std::max(8, maxPath);
    filter_ = filter;
    followers_ = std::make_unique<Follower[]>(size_t(max_));
    free_ = std::make_unique<int[]>(size_t(max_));
    path_ = std::make_unique<dtPolyRef[]>(size_t(maxPath_));
    for (int i = 0; i < max_; ++i) {
        if (!followers_[i].corridor.init(maxPath_)) return false;
        free_[i] = max_ - 1 - i;  // the lowest index is handed out first
    }
    nfree_ = max_;
    query_ = dtAllocNavMeshQuery();
    return query_ && dtStatusSucceed(query_->init(nav, maxNodes));
}

int CorridorFollower::add(dtPolyRef ref, const float* pos, const CorridorFollowerParams& params) {
    if (nfree_ == 0) return -1;
    const int index = free_[--nfree_];
    Follower& f = followers_[index];
    f.active = true;
    f.hasTarget = f.halt = f.partial = f.cut = f.posStale = false;
    f.params = params;
    f.corridor.reset(ref, pos);
    dtVcopy(f.pos, pos);
    dtVset(f.vel, 0, 0, 0);
    dtVcopy(f.target, pos);
    f.targetRef = ref;
    f.remaining = 0;
    f.checked = revision_;
    f.steerValid = false;
    f.steerAge = uint8_t(index % kSteerSteps);  // spread the refreshes over the steps
    f.onRef = 0;
    return index;
}

void CorridorFollower::remove(int index) {
    Follower& f = followers_[index];
    if (!f.active) return;
    f.active = false;
    free_[nfree_++] = index;
}

void CorridorFollower::resetTarget(int index) {
    Follower& f = followers_[index];
    f.hasTarget = f.partial = f.cut = false;
    f.steerValid = false;
    Sync(f);
    f.corridor.reset(f.corridor.getFirstPoly(), f.pos);
}

// The corridor's own position catches up with the follower's (both in its first polygon).
void CorridorFollower::Sync(Follower& f) {
    if (!f.posStale) return;
    f.corridor.movePosition(f.pos, query_, &filter_);
    f.posStale = false;
}

void CorridorFollower::requestTarget(int index, dtPolyRef ref, const float* pos) {
    Follower& f = followers_[index];
    if (!f.active) return;
    f.hasTarget = true;
    f.partial = f.cut = false;
    dtVcopy(f.target, pos);
    f.targetRef = ref;
    f.steerValid = false;
    if (ref == f.corridor.getLastPoly()) {
        // On the polygon the corridor ends on, which is convex: the end moves there straight.
        const int n = f.corridor.getPathCount();
        std::copy(f.corridor.getPath(), f.corridor.getPath() + n, path_.get());
        f.corridor.setCorridor(pos, path_.get(), n);
        return;
    }
    // The unit in front walked from the last point to this one, so a straight move of the
    // corridor's end nearly always gets there.
    f.corridor.moveTargetPosition(pos, query_, &filter_);
    const float* end = f.corridor.getTarget();
    const bool reached = f.corridor.getLastPoly() == ref && dtVdist2DSqr(end, pos) < 1e-6f;
    if (!reached || f.corridor.getPathCount() >= maxPath_ - 1) Plan(f);
}

void CorridorFollower::Plan(Follower& f) {
    ++plans_;
    f.steerValid = false;
    Sync(f);
    const dtPolyRef start = f.corridor.getFirstPoly();
    int n = 0;
    const dtStatus status = query_->findPath(start, f.targetRef, f.pos, f.target, &filter_, path_.get(), &n, maxPath_ - 1);
    if (dtStatusFailed(status) || n == 0) {
        f.corridor.reset(start, f.pos);
        f.partial = true;
        return;
    }
    float end[3];
    dtVcopy(end, f.target);
    f.partial = f.cut = false;
    if (path_[n - 1] != f.targetRef) {
        // Ends short: clamp the end into its last polygon. A search cut by its node or path budget
        // is planned again once the follower nears that end; otherwise the point is out of reach.
        if (dtStatusFailed(query_->closestPointOnPoly(path_[n - 1], f.target, end, nullptr))) dtVcopy(end, f.pos);
        f.cut = dtStatusDetail(status, DT_OUT_OF_NODES) || dtStatusDetail(status, DT_BUFFER_TOO_SMALL);
        f.partial = !f.cut;
    }
    f.corridor.setCorridor(end, path_.get(), n);
}

// The polygon under the follower went away (a tile rebuilt by carving): onto the nearest one.
void CorridorFollower::Relocate(Follower& f) {
    dtPolyRef ref = 0;
    float nearest[3];
    query_->findNearestPoly(f.pos, kNearExtents, &filter_, &ref, nearest);
    if (!ref) query_->findNearestPoly(f.pos, kWideExtents, &filter_, &ref, nearest);
    if (!ref) return;
    f.corridor.reset(ref, nearest);
    dtVcopy(f.pos, nearest);
    f.posStale = false;
    f.steerValid = false;
    if (f.hasTarget) Plan(f);
}

// The point to head for: the corridor's end when the straight line there stays inside it, else
// its first corner; and how far the end lies beyond that point along the corners.
void CorridorFollower::Steer(Follower& f) {
    f.steerValid = true;
    f.steerAge = 0;
    const float* end = f.corridor.getTarget();
    const dtNavMesh& nav = *query_->getAttachedNavMesh();
    if (f.corridor.getPathCount() == 1 || StraightThrough(nav, f.corridor.getPath(), f.corridor.getPathCount(), f.pos, end)) {
        dtVcopy(f.steer, end);
        f.steerTail = 0;
        return;
    }
    Sync(f);
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    const int n = f.corridor.findCorners(corners, flags, polys, kMaxCorners, query_, &filter_);
    if (n == 0) {
        dtVcopy(f.steer, end);
        f.steerTail = 0;
    } else {
        dtVcopy(f.steer, corners);
        f.steerTail = AlongCorners(glm::vec3(corners[0], corners[1], corners[2]), corners + 3, flags + 1, n - 1, end);
        if (n == 1 && (flags[0] & DT_STRAIGHTPATH_END)) f.steerTail = 0;
    }
    if (f.cut && f.corridor.getPathCount() <= 2) Plan(f);
}

void CorridorFollower::step(int index, const float* push, float dt) {
    Follower& f = followers_[index];
    if (!f.active) return;
    // Polygons change only when carving rebuilds tiles.
    if (f.checked != revision_) {
        f.checked = revision_;
        if (!query_->isValidPolyRef(f.corridor.getFirstPoly(), &filter_)) Relocate(f);
        else if (f.hasTarget && !f.corridor.isValid(kLookAhead, query_, &filter_)) Plan(f);
        if (!query_->isValidPolyRef(f.corridor.getFirstPoly(), &filter_)) {
            f.checked = revision_ - 1;  // try again next step
            return;
        }
    }

    // Desired velocity: at the point it steers for, braking for the corridor's end.
    const dtNavMesh* nav = query_->getAttachedNavMesh();
    float desired[3] = {0, 0, 0};
    if (!f.hasTarget) {
        f.remaining = 0;
    } else {
        if (!f.steerValid || ++f.steerAge >= kSteerSteps || (f.steerTail > 0 && dtVdist2DSqr(f.pos, f.steer) < kCornerReach * kCornerReach))
            Steer(f);
        f.remaining = dtVdist(f.pos, f.steer) + f.steerTail;
        if (!f.halt) dtVsub(desired, f.steer, f.pos);
    }
    desired[1] = 0;
    const float len = dtVlen(desired);
    if (len > 1e-6f) {
        const CorridorFollowerParams& p = f.params;
        dtVscale(desired, desired, BrakingSpeed(p.speed, p.acceleration, p.stoppingDistance, p.autoBraking, f.remaining) / len);
    } else {
        dtVset(desired, 0, 0, 0);
    }

    // Velocity changes at most by the acceleration.
    float dv[3];
    dtVsub(dv, desired, f.vel);
    const float maxDv = f.params.acceleration * dt, dvl = dtVlen(dv);
    if (dvl > maxDv) dtVscale(dv, dv, maxDv / dvl);
    dtVadd(f.vel, f.vel, dv);
    if (dtVlen(f.vel) < 1e-4f) dtVset(f.vel, 0, 0, 0);

    float next[3];
    dtVmad(next, f.pos, f.vel, dt);
    dtVadd(next, next, push);
    if (next[0] == f.pos[0] && next[1] == f.pos[1] && next[2] == f.pos[2]) return;
    const float before[3] = {f.pos[0], f.pos[1], f.pos[2]};
    const dtPolyRef on = f.corridor.getFirstPoly();
    if (f.onRef != on || f.onRevision != revision_) {
        f.onRef = on;
        f.onRevision = revision_;
        nav->getTileAndPolyByRefUnsafe(on, &f.onTile, &f.onPoly);
        f.onFlat = FlatHeight(f.onTile, f.onPoly, f.onY);
        f.onPlanes = MakeInnerPlanes(f.onTile, f.onPoly);
    }
    if (f.onPlanes.Contains(next) || InsidePoly(f.onTile, f.onPoly, next)) {
        float h;
        if (f.onFlat) next[1] = f.onY;
        else if (PolyHeight(*query_, on, f.onTile, f.onPoly, next, h)) next[1] = h;
        dtVcopy(f.pos, next);
        f.posStale = true;
    } else {
        Sync(f);
        const dtPolyRef first = f.corridor.getFirstPoly();
        if (!f.corridor.movePosition(next, query_, &filter_)) return;
        if (f.corridor.getFirstPoly() != first) f.steerValid = false;
        // The surface search answers with the nearest point it found to where the step aimed; with
        // a wall in the way that may lie farther off than the start (a seam edge it could not pass
        // counts as open): such a step is undone and the way planned anew.
        if (dtVdist2DSqr(f.corridor.getPos(), next) > dtVdist2DSqr(before, next) + 1e-4f) {
            f.corridor.movePosition(before, query_, &filter_);
            dtVset(f.vel, 0, 0, 0);
            f.steerValid = false;
            if (f.hasTarget) Plan(f);
            return;
        }
        dtVcopy(f.pos, f.corridor.getPos());
    }
    // Sliding along an edge: keep only the velocity that survived the clamp.
    const bool pushed = push[0] != 0 || push[1] != 0 || push[2] != 0;
    if (dt > 0 && !pushed) {
        float actual[3];
        dtVsub(actual, f.pos, before);
        dtVscale(actual, actual, 1 / dt);
        actual[1] = 0;
        const float flatVel = std::sqrt(f.vel[0] * f.vel[0] + f.vel[2] * f.vel[2]);
        if (dtVlen(actual) < flatVel - 1e-3f) dtVcopy(f.vel, actual);
    }
}

}  // namespace engine
