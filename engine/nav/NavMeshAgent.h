#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

// How an agent moves. Crowd: a full DetourCrowd agent (path finding, corridor, avoidance).
// Light: a corridor follower, for units that walk to points just left by the unit in front: heads
// straight for its point while it can, plans a path round what blocks the way, and keeps apart
// from nearby round colliders instead of avoiding them.
enum class NavMotionQuality : uint8_t { Crowd, Light };
enum class ObstacleAvoidance : uint8_t { None, Low, Medium, Good, High };

// Walks its object over the nav mesh. Each navigation step writes the object's position and
// heading; moving the object from code places the agent there (as Warp does).
class NavMeshAgent : public Component {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    float speed = 3.5f;
    float acceleration = 8;
    float angularSpeed = 120;  // degrees per second
    float radius = 0.5f;
    float height = 2;
    float stoppingDistance = 0;
    bool autoBraking = true;  // slow down so as to stop stoppingDistance short
    bool updateRotation = true;
    ObstacleAvoidance obstacleAvoidance = ObstacleAvoidance::Low;  // crowd agents only
    NavMotionQuality quality = NavMotionQuality::Crowd;            // may change at run time

    // Heads for the nearest mesh point to target; false when no mesh point is near it.
    bool SetDestination(const glm::vec3& target);
    // The point the agent heads for (on the mesh), or its last requested target.
    glm::vec3 destination() const { return destination_; }
    void ResetPath();

    bool isStopped() const { return stopped_; }
    // A stopped agent brakes to a halt and keeps its path.
    void SetIsStopped(bool stopped);

    // A path is being computed (crowd agents: from SetDestination until the path search ends).
    bool pathPending() const { return path_ == PathState::Pending; }
    // A path to the destination exists (it stays after arrival until ResetPath or a new target).
    bool hasPath() const { return path_ == PathState::Valid; }
    // Along the path to where it really ends (short of the destination when that is out of reach);
    // Infinity while pending or without a path. An agent at rest there (within stoppingDistance,
    // or as close as it gets) reads stoppingDistance at most until pushed far enough to walk back.
    float remainingDistance() const {
        if (path_ != PathState::Valid) return Infinity;
        // At rest it stays there until pushed past the walk-back distance; meanwhile it reads as there.
        return arrived_ ? std::min(remaining_, stoppingDistance) : remaining_;
    }
    glm::vec3 velocity() const { return velocity_; }
    bool isOnNavMesh() const { return placed_; }

    // Moves the agent to the mesh point nearest p at once, dropping its path.
    bool Warp(const glm::vec3& p);

    void OnEnable() override;
    // Leaves the crowd and drops the path.
    void OnDisable() override;
    void Reserve() override;
    ~NavMeshAgent() override;

private:
    friend class NavWorld;
    enum class PathState : uint8_t { None, Pending, Valid, Failed };

    PathState path_ = PathState::None;
    bool stopped_ = false;
    bool arrived_ = false;  // within stoppingDistance: braking to rest
    bool placed_ = false;
    bool registered_ = false;
    bool avoidNear_ = false;  // a crowd agent with something near to avoid (worked out once a step)
    NavMotionQuality placedQuality_ = NavMotionQuality::Crowd;
    int crowdIndex_ = -1;
    int followerIndex_ = -1;
    int worldIndex_ = -1;
    uint32_t polyRef_ = 0;  // the polygon under it
    glm::vec3 position_{0};
    glm::vec3 lastWritten_{0};
    glm::vec3 destination_{0};
    glm::vec3 pathEnd_{0};  // where the path really ends: the destination, or short of it when out of reach
    glm::vec3 velocity_{0};
    float remaining_ = Infinity;
    float closest_ = Infinity;  // least remaining distance since the target was set
    float stall_ = 0;           // seconds without closing in on it
    // Heading as a turn about +y, 0 facing +z: the w and y of its quaternion, w >= 0. Kept in
    // this form so that turning toward the velocity needs no trigonometry.
    float headW_ = 1, headY_ = 0;
    float turnStep_ = -1;           // the largest turn of a step that turnCos_/turnSin_ were made for
    float turnCos_ = 1, turnSin_ = 0;  // of half that turn
    float appliedParams_[7] = {};  // crowd parameters last pushed to Detour
};

}  // namespace engine
