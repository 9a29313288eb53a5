#pragma once

namespace engine {

class Engine;

// Registers every engine module's component types and frame hooks on the engine.
void InstallEngineModules(Engine& engine);

}  // namespace engine
