#pragma once

namespace engine {

class Engine;

// Registers every engine module's component types, once per process (later calls return at once;
// a call from another thread meanwhile waits for the first).
void RegisterEngineTypes();
// Registers the engine types (above) and adds every module's frame hooks to the engine.
void InstallEngineModules(Engine& engine);

}  // namespace engine
