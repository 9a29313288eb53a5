// One frame of a crowded match: the Neon level with its 5 leaders (the player's driven by a
// steady joystick, 4 AI roaming) and 2,000 stickmen linked into their chains, all walking.
// Reports microseconds and heap allocations per engine step in the steady state.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Application.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "game/GameTypes.h"
#include "game/core/GlobalCallbacks.h"
#include "game/match/CharacterContainer.h"
#include "game/match/Level.h"
#include "game/units/SnakeLeader.h"
#include "game/units/SnakeRegular.h"
#include "game/units/UnitTypes.h"


namespace {

using namespace engine;
using namespace ZevurEzad::Units;

constexpr float kDt = 1.0f / 60;
// Inside the Neon arena's walls, as its spawn rectangle.
constexpr float kMaxX = 90, kMaxZ = 110;
constexpr float kTrailStep = 10;  // farther than a follower's stopping distance, so chains walk

struct Match {
    Engine engine;
    std::vector<SnakeLeader*> leaders;
    std::vector<std::vector<SnakeRegular*>> chains;  // per leader, front first
    int frame = 0;

    Match(int stickmen, bool spawner, bool drawFrames) {
        Log::muteStderr = true;
        RenderSystem::drawFrames = drawFrames;
        Random::InitState(7);
        InstallEngineModules(engine);
        ApplyUnitContactLayers();  // as the game boots
        RegisterGameTypes();
        Application::isHeadless = true;
        Application::SetDataPath(VORREL_ASSETS_DIR);

        SceneObject::Create("Sun")->AddComponent<Light>();
        SceneObject* cam = SceneObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 120, -120});
        cam->transform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0)));
        cam->AddComponent<Camera>();
        Instantiate("AllegianceContainer");
        SceneObject* levelObj = Instantiate("Level_06_Neon");
        Level* level = levelObj ? levelObj->GetComponent<Level>() : nullptr;
        if (!level) {
            Log::muteStderr = false;
            Log::Error("bench_units: the level did not load");
            std::abort();
        }
        if (!spawner)
            if (auto* c = levelObj->GetComponentInChildren<CharacterContainer>()) c->sceneObject().SetActive(false);
        engine.Step(kDt);  // Level announces itself at the end of its first frame
        leaders.push_back(level->player->GetComponent<SnakeLeader>());
        for (auto& l : level->enemyLeaders) leaders.push_back(l.get());
        GlobalCallbacks::BattleStarted.NotifyAction();

        // Each chain's stickmen dropped along a wandering trail that starts at its leader.
        chains.resize(leaders.size());
        std::vector<std::vector<SceneObject*>> made(leaders.size());
        for (size_t l = 0; l < leaders.size(); ++l) {
            glm::vec3 p = leaders[l]->transform().position();
            float heading = Random::Range(0.0f, 6.2832f);
            for (int i = int(l); i < stickmen; i += int(leaders.size())) {
                heading += Random::Range(-0.6f, 0.6f);
                glm::vec3 next = p + kTrailStep * glm::vec3(std::cos(heading), 0, std::sin(heading));
                if (std::abs(next.x) > kMaxX || std::abs(next.z) > kMaxZ) {
                    heading += 3.1416f;  // turn back at the walls
                    next = p + kTrailStep * glm::vec3(std::cos(heading), 0, std::sin(heading));
                }
                p = glm::clamp(next, glm::vec3(-kMaxX, 0, -kMaxZ), glm::vec3(kMaxX, 0, kMaxZ));
                made[l].push_back(Instantiate(TemplateRef{LoadTemplate("Stickman")}, p, glm::quat(1, 0, 0, 0)));
            }
        }
        for (int i = 0; i < 60; ++i) Step();  // the entry drop ends and colliders come on

        // Linked as a leader links them on touch: the newest becomes the first follower, so link
        // the far end of the trail first.
        for (size_t l = 0; l < leaders.size(); ++l) {
            for (auto it = made[l].rbegin(); it != made[l].rend(); ++it)
                if (auto* c = (*it)->GetComponent<Collider>()) leaders[l]->OnTriggerEnter(*c);
            for (SceneObject* o : made[l]) chains[l].push_back(o->GetComponent<SnakeRegular>());
        }
        // The trail each follower would have been handed by now: three points towards the unit in
        // front, tail first, fed through the chain's own hand-over.
        for (size_t l = 0; l < leaders.size(); ++l) {
            auto& chain = chains[l];
            if (chain.empty()) continue;
            for (size_t k = chain.size(); k-- > 0;) {
                glm::vec3 at = chain[k]->transform().position();
                glm::vec3 front = k ? chain[k - 1]->transform().position() : leaders[l]->transform().position();
                for (int j = 1; j <= 3; ++j) chain.front()->SetNextPosition(glm::mix(at, front, float(j) / 3));
            }
        }
    }
    ~Match() { Log::muteStderr = false; }

    void Step() {
        ++frame;
        // The player circles slowly with the joystick held.
        float a = float(frame) * 0.01f;
        GlobalCallbacks::JoystickMovementDlg.NotifyAction(glm::vec2(std::cos(a), std::sin(a)));
        engine.Step(kDt);
    }

    int Linked() const {
        int n = 0;
        for (auto& chain : chains)
            for (SnakeRegular* s : chain)
                if (s && s->GetState() == SnakeRegular::State::InSnake) ++n;
        return n;
    }
};

void BM_UnitsStep(benchmark::State& state) {
    Match match(int(state.range(0)), state.range(1) != 0, state.range(2) != 0);
    for (int i = 0; i < 300; ++i) match.Step();  // chains settle into walking
    int64_t allocBefore = AllocationCount();
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        match.Step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double steps = double(state.iterations());
    state.counters["us_per_step"] = seconds * 1e6 / steps;
    state.counters["allocs_per_step"] = double(AllocationCount() - allocBefore) / steps;
    state.counters["linked"] = match.Linked();
}
// Args: stickmen, spawner running (1) or stopped (0), frame built for drawing (1) or headless (0).
// The simulation target is {2000, 0, 0}; the spawner instantiates a template now and then, which
// allocates by nature; the third argument adds the render-list and UI build of a windowed frame.
BENCHMARK(BM_UnitsStep)
    ->Args({2000, 0, 0})
    ->Args({2000, 1, 0})
    ->Args({2000, 0, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
