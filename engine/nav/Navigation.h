#pragma once

namespace engine {

class Engine;
class NavMesh;

class Navigation {
public:
    // Moves agents (and applies obstacle carving) in the engine's navigation phase.
    static void Install(Engine& engine);
    // One navigation step: carving, crowd and light movers, transforms written.
    static void Step(float dt);
    // The mesh agents walk on (the last enabled NavMeshSurface's), built now if pending; or null.
    static NavMesh* activeMesh();
};

// Registers the nav component types for scene files.
void RegisterNavTypes();

}  // namespace engine
