#pragma once
// Internal: the active nav mesh, its agents and carving obstacles, and the navigation step.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Context.h"
#include "engine/nav/NavMeshBake.h"

namespace engine {

class NavMesh;
class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;
class SceneObject;

// One per engine.
class NavWorld : public EngineState {
public:
    static NavWorld& Get() { return State<NavWorld>(); }

    void AddSurface(NavMeshSurface& s);
    void RemoveSurface(NavMeshSurface& s);
    NavMesh* mesh();

    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    void AddObstacle(NavMeshObstacle& o);
    void RemoveObstacle(NavMeshObstacle& o);

    bool Place(NavMeshAgent& a, const glm::vec3& at);
    void Unplace(NavMeshAgent& a);
    bool RequestTarget(NavMeshAgent& a, const glm::vec3& target);
    void Stop(NavMeshAgent& a);
    void Resume(NavMeshAgent& a);

    void Step(float dt);
    int agentCount() const { return int(agents_.size()); }
    // A preloaded copy's agent: the agent list and the separation grid make room for it and its
    // body, so spawning it grows neither.
    void ReserveOneMore();
    // An awake obstacle: the obstacle list makes room for it, so switching it on grows nothing.
    void ReserveObstacle();
    NavBakeMemory& bakeMemory() { return bakes_; }

private:
    friend class Context;
    NavWorld() = default;
    void Detach();
    void SyncAgent(NavMeshAgent& a);
    void PushCrowdParams(NavMeshAgent& a, bool force);
    bool CrowdAgentNear(const NavMeshAgent& a) const;
    void BuildSeparationGrid();
    bool RequestFollowerTarget(NavMeshAgent& a, const glm::vec3& target);
    glm::vec3 SeparationPush(const NavMeshAgent& a, float dt) const;
    void StepFollower(NavMeshAgent& a, float dt);
    void FinishCrowd(NavMeshAgent& a, float dt);
    static bool ReachedEnd(NavMeshAgent& a, float dt);
    void Arrive(NavMeshAgent& a);
    void WriteTransform(NavMeshAgent& a, float dt);
    void Carve(NavMeshObstacle& o);
    void Uncarve(NavMeshObstacle& o);

    std::vector<NavMeshSurface*> surfaces_;
    std::vector<NavMeshAgent*> agents_;
    size_t agentRoom_ = 0, bodyRoom_ = 0;  // ReserveOneMore
    std::vector<NavMeshObstacle*> obstacles_;
    size_t obstacleRoom_ = 0;  // ReserveObstacle
    NavMesh* current_ = nullptr;
    NavMeshSurface* currentSurface_ = nullptr;
    bool tilesChanging_ = false;  // carves added or removed since the last step
    uint32_t steps_ = 0;          // navigation steps taken, to spread periodic work over the agents
    NavBakeMemory bakes_;
    struct CrowdSpot {
        const NavMeshAgent* agent;
        float x, z;
    };
    std::vector<CrowdSpot> crowdAt_;  // crowd agents where the last step left them

    // Round bodies of the physics world's last build on a flat grid, for corridor followers'
    // separation. Rebuilt once per step; arrays are reused, sorted by cell (z-major).
    struct SeparationGrid {
        std::vector<float> x, z, yMin, yMax;
        std::vector<const SceneObject*> owner;
        std::vector<uint32_t> cellStart;  // dimX * dimZ + 1 offsets
        std::vector<uint32_t> cellOf;     // per source body, scratch for the sort
        std::vector<int> source;          // physics proxy of each candidate, scratch for the sort
        float minX = 0, minZ = 0, invCell = 1;
        float lastX = 0, lastZ = 0;  // dimX - 1, dimZ - 1 as floats
        int dimX = 0, dimZ = 0;
    } sep_;
};

}  // namespace engine
