/*
 * Gathers a level's boxes and settings and gets its nav mesh from them on the first navMesh()
 * call, which keeps the result for later ones. Floors and static obstacles only describe boxes;
 * CollectInput collects them in world space for LoadOrBuildNavMesh. The object's name picks the
 * bake file and marks which surfaces have had their build logged.
 */
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/NavWorld.h"

namespace engine {
namespace {

// The size is scaled along the box's own axes and the rotation kept apart: a size of 10 under a
// scale of 2 becomes 20.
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

// cellHeight, agentMaxSlope and maxCrowdAgentRadius have no field here and keep the defaults of
// NavMeshBuildSettings.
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
    if (built_) return mesh_.get();
    // Set before the build, so a failed one is not repeated: later calls return the null mesh_
    // without logging again.
    built_ = true;
    const std::string& name = sceneObject().name;
    NavBakeMemory& memory = NavWorld::Get().bakeMemory();
    NavMeshSource source;
    mesh_ = LoadOrBuildNavMesh(name, CollectInput(), BuildSettings(), memory, source);
    if (!mesh_) {
        Log::Error("NavMeshSurface on \"" + name + "\": no nav mesh (see the error above)");
        return nullptr;
    }
    // A build is worth a word once per surface: a level's bake should be current.
    if (source.kind == NavMeshSource::Built && std::find(memory.told.begin(), memory.told.end(), name) == memory.told.end()) {
        memory.told.push_back(name);
        const std::string text = "NavMesh of \"" + name + "\": bake " + source.why + ", built in " +
                                 std::to_string(int(mesh_->buildMilliseconds() + 0.5f)) + " ms (vorrel --bake-navmesh bakes the levels)";
        // Having no bake is only information, while one that is stale or unreadable is a warning.
        if (source.why == "missing" || source.why == "not bakeable by its name") Log::Info(text);
        else Log::Warning(text);
    }
    return mesh_.get();
}

}  // namespace engine
