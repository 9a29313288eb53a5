/*
 * Joins the navigation module to the engine. The static calls are forwarded to the current
 * engine's NavWorld, which holds the agents, surfaces and active mesh, and Install makes the
 * navigation phase run the step. The rest gives names to the nav components, their fields and
 * their enum values, so that scene files can refer to them.
 */
#include "engine/nav/Navigation.h"

#include "engine/core/Engine.h"
#include "engine/io/Registry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"

namespace engine {

// An explicit specialisation must be declared before the first use that would instantiate it, so
// both stand ahead of RegisterNavTypes, which registers the agent's quality and obstacleAvoidance.
template <>
struct EnumNames<NavMotionQuality> {
    static const std::vector<std::pair<const char*, NavMotionQuality>>& list() {
        static const std::vector<std::pair<const char*, NavMotionQuality>> l = {{"Crowd", NavMotionQuality::Crowd},
                                                                               {"Light", NavMotionQuality::Light}};
        return l;
    }
};
template <>
struct EnumNames<ObstacleAvoidance> {
    static const std::vector<std::pair<const char*, ObstacleAvoidance>>& list() {
        // Each name is tied to its enumerator by hand: the order of the enum does not matter, but
        // a new enumerator has no name until it is added here.
        static const std::vector<std::pair<const char*, ObstacleAvoidance>> l = {
            {"None", ObstacleAvoidance::None}, {"Low", ObstacleAvoidance::Low}, {"Medium", ObstacleAvoidance::Medium},
            {"Good", ObstacleAvoidance::Good}, {"High", ObstacleAvoidance::High}};
        return l;
    }
};

void Navigation::Install(Engine& engine) {
    // The lambda captures nothing. Step looks up the NavWorld on every call, so the hook holds no
    // pointer that could outlive it.
    engine.AddHook(Phase::Navigation, [](float dt) { Step(dt); });
}

void Navigation::Step(float dt) { NavWorld::Get().Step(dt); }

NavMesh* Navigation::activeMesh() { return NavWorld::Get().mesh(); }

void RegisterNavTypes() {
    // The strings are independent of the C++ names: a member can be renamed without touching scene
    // files, while a changed string no longer matches the files that use it.
    RegisterComponent<NavMeshSurface>("NavMeshSurface")
        .Field("cellSize", &NavMeshSurface::cellSize)
        .Field("agentRadius", &NavMeshSurface::agentRadius)
        .Field("agentHeight", &NavMeshSurface::agentHeight)
        .Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb)
        .Field("tileSize", &NavMeshSurface::tileSize)
        .Field("maxObstacles", &NavMeshSurface::maxObstacles)
        .Field("maxCrowdAgents", &NavMeshSurface::maxCrowdAgents)
        .Field("maxFollowers", &NavMeshSurface::maxFollowers);
    RegisterComponent<NavMeshFloor>("NavMeshFloor").Field("center", &NavMeshFloor::center).Field("size", &NavMeshFloor::size);
    RegisterComponent<NavMeshStaticObstacle>("NavMeshStaticObstacle")
        .Field("center", &NavMeshStaticObstacle::center)
        .Field("size", &NavMeshStaticObstacle::size);
    RegisterComponent<NavMeshObstacle>("NavMeshObstacle")
        .Field("center", &NavMeshObstacle::center)
        .Field("size", &NavMeshObstacle::size)
        .Field("carving", &NavMeshObstacle::carving)
        .Field("carvingMoveThreshold", &NavMeshObstacle::carvingMoveThreshold);
    RegisterComponent<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("obstacleAvoidance", &NavMeshAgent::obstacleAvoidance)
        .Field("quality", &NavMeshAgent::quality);
}

}  // namespace engine
