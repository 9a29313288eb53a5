#pragma once
#include <cstdint>
#include <functional>

#include "app/MatchReport.h"
#include "app/Options.h"

namespace engine {
class Engine;
}

// Registers the engine's, the game's and the app's types, once per process (the first call does it,
// a concurrent one waits).
void RegisterAllTypes();

// Everything main does before the frame loop: seed, paths, modules, types, the first scene.
// Returns false (with the reason logged) when the first scene cannot be loaded.
// onResult, when set, receives each match result instead of standard output.
bool BootGame(engine::Engine& engine, const Options& options, uint64_t seed,
              std::function<void(const MatchReportResult&)> onResult = {});

// The scene the game starts on unless --scene says otherwise.
inline constexpr const char* kFirstScene = "Logo";
