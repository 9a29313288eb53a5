/*
 * Plays the navigation sandbox scene for 360 frames of 1/30 s, 12 seconds in all, and measures the
 * crowd as it goes. It tracks the most agents walking at once, the particle systems seen playing
 * and the distance covered, then checks log errors and draw calls.
 */
#include <gtest/gtest.h>

#include "demos/DemoTypes.h"
#include "engine/Modules.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// The sandbox scene loads, builds its mesh, and its walkers walk, rest and burst.
TEST(NavSandboxScene, WalkersWalkRestAndBurst) {
    Engine engine;
    InstallEngineModules(engine);
    demos::RegisterDemoTypes();
    LogCapture log;
    engine.scenes().LoadScene("NavSandbox");
    // A step of zero length, so the load can be checked before any time passes.
    engine.Step(0);
    ASSERT_TRUE(engine.scenes().lastFailed().empty());
    ASSERT_NE(Navigation::activeMesh(), nullptr);

    int maxWalking = 0, bursts = 0;
    float travelled = 0;
    std::vector<glm::vec3> start;
    for (int frame = 0; frame < 360; ++frame) {
        engine.Step(1.0f / 30);
        auto agents = FindObjectsOfType<NavMeshAgent>();
        if (frame == 0) {
            ASSERT_EQ(agents.size(), 500u);
            for (auto* a : agents) start.push_back(a->transform().position());
        }
        int walking = 0;
        for (auto* a : agents) walking += a->hasPath() && a->velocity() != glm::vec3(0);
        maxWalking = std::max(maxWalking, walking);
        // Sums over frames: one system playing for ten frames adds ten.
        for (auto* p : FindObjectsOfType<ParticleSystem>()) bursts += p->isPlaying();
        if (frame == 359)
            for (size_t i = 0; i < agents.size(); ++i) travelled += glm::length(agents[i]->transform().position() - start[i]);
    }
    EXPECT_GT(maxWalking, 250);
    EXPECT_GT(bursts, 0);
    // Mean straight-line distance from the first frame's position, not path length.
    EXPECT_GT(travelled / 500, 3);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    // Hundreds of figures, a handful of draw calls.
    EXPECT_LT(RenderSystem::lastList().drawCalls(), 12);
}

}  // namespace
