/*
 * Base fixture that brings up the engine, a fixed random seed and a flat floor; tests then build
 * their objects and move game time on with Step or StepSeconds.
 */
#pragma once
// A small world for the scenery tests: the engine modules and the game's types, a 60 x 60 nav
// floor, and frames of 1/20 s.
#include <gtest/gtest.h>

#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/GameTypes.h"
#include "game/core/GlobalCallbacks.h"

namespace decor_test {

using namespace engine;

class DecorWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 0.05f;

    DecorWorld() {
        Log::muteStderr = true;
        Random::InitState(11);
        InstallEngineModules(eng);
        RegisterGameTypes();
        level = SceneObject::Create("Level");
        auto* surface = level->AddComponent<NavMeshSurface>();
        surface->cellSize = 0.3f;
        auto* floor = SceneObject::Create("Floor", &level->transform())->AddComponent<NavMeshFloor>();
        // Half of the height of 1 above the center puts the walking surface at y = 0.
        floor->center = {0, -0.5f, 0};
        floor->size = {60, 1, 60};
    }
    ~DecorWorld() override { Log::muteStderr = false; }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) eng.Step(kDt);
    }
    void StepSeconds(double s) {
        // The slack saves an extra frame when the summed steps land a hair below the end. At
        // normal time scale 0.12 s takes three frames, 0.15 s.
        double end = Time::time + s - 1e-6;
        while (Time::time < end) eng.Step(kDt);
    }

    Engine eng;
    SceneObject* level = nullptr;
};

}  // namespace decor_test
