#pragma once
// Level geometry for the nav mesh. Put NavMeshSurface on the level root and NavMeshFloor /
// NavMeshStaticObstacle boxes on its (active) descendants: floors give their top faces as walkable
// ground, static obstacles are solid and cut the floor. The mesh is built once, on first use after
// the level exists (at the latest in the next navigation step), and removed with the surface.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshSurface : public Component {
public:
    float cellSize = 0.5f;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.6f;
    int tileSize = 48;
    int maxObstacles = 256;
    int maxCrowdAgents = 1024;
    int maxFollowers = 2048;

    // The mesh, built now if still pending; null when the build failed.
    NavMesh* navMesh();
    // Gathers the boxes of the descendants (world space); inactive ones too when asked (tools
    // that read a level without bringing it to life).
    NavMeshBuildInput CollectInput(bool includeInactive = false) const;
    // The build settings the fields describe.
    NavMeshBuildSettings BuildSettings() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;
    std::unique_ptr<NavMesh> mesh_;
    bool built_ = false;
};

// A walkable box (its top face is floor), in the object's local space.
class NavMeshFloor : public Component {
public:
    glm::vec3 center{0};
    glm::vec3 size{10, 1, 10};
    NavBox WorldBox() const;
};

// A solid box baked into the mesh, in the object's local space.
class NavMeshStaticObstacle : public Component {
public:
    glm::vec3 center{0};
    glm::vec3 size{1};
    NavBox WorldBox() const;
};

}  // namespace engine
