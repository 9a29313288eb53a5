#pragma once
#include <cstdint>

#include "app/Options.h"

namespace engine {
class Engine;
}

// Everything main does before the frame loop: seed, paths, modules, types, the first scene.
// Returns false (with the reason logged) when the first scene cannot be loaded.
bool BootGame(engine::Engine& engine, const Options& options, uint64_t seed);

// The scene the game starts on unless --scene says otherwise.
inline constexpr const char* kFirstScene = "Logo";
