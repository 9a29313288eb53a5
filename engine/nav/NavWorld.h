#pragma once
// Internal: the active nav mesh, its agents and carving obstacles, and the navigation step.
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class NavMesh;
class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;

class NavWorld {
public:
    static NavWorld& Get();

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

private:
    NavWorld() = default;
    void Detach();
    void SyncAgent(NavMeshAgent& a);
    void PushCrowdParams(NavMeshAgent& a, bool force);
    void StepLight(NavMeshAgent& a, float dt);
    void FinishCrowd(NavMeshAgent& a);
    void Arrive(NavMeshAgent& a);
    void WriteTransform(NavMeshAgent& a, float dt);
    void Carve(NavMeshObstacle& o);
    void Uncarve(NavMeshObstacle& o);

    std::vector<NavMeshSurface*> surfaces_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    NavMesh* current_ = nullptr;
    NavMeshSurface* currentSurface_ = nullptr;
};

}  // namespace engine
