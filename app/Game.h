#pragma once
#include <cstdint>

#include "app/Options.h"

namespace engine {
class Engine;
}

// Registers the engine's, the game's and the app's types, once per process (the first call does it,
// a concurrent one waits).
void RegisterAllTypes();

// Everything main does before the frame loop: seed, paths, modules, types, the first scene.
// Returns false (with the reason logged) when the first scene cannot be loaded.
bool BootGame(engine::Engine& engine, const Options& options, uint64_t seed);

// The scene the game starts on unless --scene says otherwise.
inline constexpr const char* kFirstScene = "Logo";
