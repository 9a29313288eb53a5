#pragma once
// Internal: agents that walk to points the unit in front just left, beside the crowd and far
// cheaper than it. Each holds a path corridor from where it stands to its point. A new point extends
// the corridor by a straight move of its end (one or two polygons, nearly always); when that move is
// blocked (the point lies behind an obstacle, or across a seam the straight move cannot pass) the
// corridor is re-planned with a path search. Steering heads for the corridor's first corner, so a
// follower walks round obstacles and across tile seams along real portals. No avoidance: separation
// comes from outside as a push per step.
#include <cstdint>
#include <memory>

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include "engine/nav/NavSteering.h"

namespace engine {

struct CorridorFollowerParams {
    float radius = 0.5f;
    float speed = 3.5f;
    float acceleration = 8;
    float stoppingDistance = 0;
    bool autoBraking = true;
};

class CorridorFollower {
public:
    struct Follower {
        bool active = false;
        bool hasTarget = false;
        bool halt = false;       // brake to rest and stay (arrived, or stopped)
        bool partial = false;    // the corridor ends short of the point: no way there
        bool cut = false;        // ends short only because the search was cut: plan again near its end
        bool posStale = false;   // the corridor's position lags pos (moves inside its first polygon)
        CorridorFollowerParams params;
        dtPathCorridor corridor;
        float pos[3] = {0, 0, 0};
        float vel[3] = {0, 0, 0};
        float target[3] = {0, 0, 0};  // the requested point (on the mesh)
        dtPolyRef targetRef = 0;
        float remaining = 0;  // along the corridor to its end
        uint32_t checked = 0;  // mesh revision its corridor was last checked against
        float steer[3] = {0, 0, 0};  // the point it heads for: the end, or the corridor's first corner
        float steerTail = 0;         // from there to the end along the corners
        bool steerValid = false;
        uint8_t steerAge = 0;        // steps since steer was worked out
        // The polygon it stands on, looked up once while it stays there (and the mesh is unchanged):
        // its tile and, when it is flat, its height.
        dtPolyRef onRef = 0;
        uint32_t onRevision = 0;
        const dtMeshTile* onTile = nullptr;
        const dtPoly* onPoly = nullptr;
        bool onFlat = false;
        float onY = 0;
        // That polygon's edges moved a little inwards: a step ending inside them stays on it without
        // the crossing test.
        InnerPlanes onPlanes;
    };

    CorridorFollower() = default;
    CorridorFollower(const CorridorFollower&) = delete;
    CorridorFollower& operator=(const CorridorFollower&) = delete;
    ~CorridorFollower();

    // All allocation happens here: maxFollowers corridors of maxPath polygons and a path search of
    // maxNodes nodes. False when Detour cannot allocate.
    bool init(int maxFollowers, int maxPath, int maxNodes, const dtNavMesh* nav, const dtQueryFilter& filter);

    // A follower at pos (on polygon ref), without a point; -1 when all are in use.
    int add(dtPolyRef ref, const float* pos, const CorridorFollowerParams& params);
    void remove(int index);
    // Its new point (on polygon ref): the corridor's end moves there straight, or is planned anew.
    void requestTarget(int index, dtPolyRef ref, const float* pos);
    void resetTarget(int index);
    // One step of one follower: steer along the corridor, add the push, move over the surface.
    void step(int index, const float* push, float dt);
    // Tiles were rebuilt: every corridor is checked again on its next step.
    void meshChanged() { ++revision_; }

    Follower& follower(int index) { return followers_[index]; }
    const Follower& follower(int index) const { return followers_[index]; }
    int maxFollowers() const { return max_; }
    // Path searches since init (straight moves that were blocked, corridors gone invalid).
    int64_t plans() const { return plans_; }

private:
    void Plan(Follower& f);
    void Steer(Follower& f);
    void Sync(Follower& f);
    void Relocate(Follower& f);

    std::unique_ptr<Follower[]> followers_;
    std::unique_ptr<int[]> free_;
    std::unique_ptr<dtPolyRef[]> path_;  // search scratch
    int max_ = 0, maxPath_ = 0, nfree_ = 0;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    int64_t plans_ = 0;
    uint32_t revision_ = 1;
};

}  // namespace engine
