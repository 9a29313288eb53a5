#include "engine/nav/NavMeshSurface.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavWorld.h"

namespace engine {
namespace {

NavBox ToWorld(const Transform& t, const glm::vec3& center, const glm::vec3& size) {
    return {t.TransformPoint(center), size * t.lossyScale(), t.rotation()};
}

}  // namespace

NavBox NavMeshFloor::WorldBox() const { return ToWorld(transform(), center, size); }
NavBox NavMeshStaticObstacle::WorldBox() const { return ToWorld(transform(), center, size); }

void NavMeshSurface::OnEnable() { NavWorld::Get().AddSurface(*this); }
void NavMeshSurface::OnDisable() { NavWorld::Get().RemoveSurface(*this); }

NavMeshBuildInput NavMeshSurface::CollectInput(bool includeInactive) const {
    NavMeshBuildInput in;
    for (auto* f : sceneObject().GetComponentsInChildren<NavMeshFloor>(includeInactive)) in.floors.push_back(f->WorldBox());
    for (auto* o : sceneObject().GetComponentsInChildren<NavMeshStaticObstacle>(includeInactive))
        in.obstacles.push_back(o->WorldBox());
    return in;
}

NavMeshBuildSettings NavMeshSurface::BuildSettings() const {
    NavMeshBuildSettings s;
    s.cellSize = cellSize;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.tileSize = tileSize;
    s.maxObstacles = maxObstacles;
    s.maxCrowdAgents = maxCrowdAgents;
    s.maxFollowers = maxFollowers;
    return s;
}

NavMesh* NavMeshSurface::navMesh() {
    if (!built_) {
        built_ = true;
        mesh_ = NavMesh::Build(CollectInput(), BuildSettings());
        if (mesh_)
            Log::Info("NavMesh of \"" + sceneObject().name + "\": " + std::to_string(mesh_->tileCount()) + " tiles in " +
                      std::to_string(int(mesh_->buildMilliseconds() + 0.5f)) + " ms");
        else
            Log::Error("NavMeshSurface on \"" + sceneObject().name + "\": no nav mesh (see the error above)");
    }
    return mesh_.get();
}

}  // namespace engine
