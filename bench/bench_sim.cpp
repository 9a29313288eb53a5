// Simulation step cost: navigation (crowd agents + corridor followers) and trigger contacts, against raw
// DetourCrowd moving every agent. Reports microseconds per agent per step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Application.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kHalf = 90;  // the arena is 200 x 200 with a wall margin

NavMeshBuildInput Arena() {
    NavMeshBuildInput in;
    in.floors.push_back({{0, -0.5f, 0}, {200, 1, 200}});
    for (int i = 0; i < 12; ++i) {
        float x = -70 + float(i % 4) * 46, z = -60 + float(i / 4) * 60;
        in.obstacles.push_back({{x, 1, z}, {12, 2, 3}, glm::angleAxis(float(i) * 0.5f, glm::vec3(0, 1, 0))});
    }
    return in;
}

glm::vec3 RandomPoint() { return {Random::Range(-kHalf, kHalf), 0, Random::Range(-kHalf, kHalf)}; }

// Snakes as the game makes them: a few leaders roaming, free stickmen waiting, the rest linked in
// chains. Every 0.2 s a leader sends the point it stood at one sample earlier to its first
// follower; each follower walks there (7 short) and passes its oldest of three kept points back.
struct Follower {
    NavMeshAgent* agent;
    int behind;  // index into followers, -1 for the tail
    std::deque<glm::vec3> kept;
};

struct Match {
    Engine engine;
    std::vector<NavMeshAgent*> leaders, free;
    std::vector<Follower> followers;
    std::vector<int> firstFollower;  // per leader
    std::vector<glm::vec3> lastSample;
    int frame = 0;

    Match(int n, bool allCrowd) {
        Log::muteStderr = true;
        Random::InitState(7);
        auto* level = SceneObject::Create("Level");
        auto* surface = level->AddComponent<NavMeshSurface>();
        surface->maxCrowdAgents = n + 64;
        surface->maxFollowers = n;
        auto* floor = SceneObject::Create("Floor", &level->transform())->AddComponent<NavMeshFloor>();
        floor->center = {0, -0.5f, 0};
        floor->size = {200, 1, 200};
        for (const NavBox& b : Arena().obstacles) {
            auto* o = SceneObject::Create("Obstacle", &level->transform());
            o->transform().SetPosition(b.center);
            o->transform().SetRotation(b.rotation);
            o->AddComponent<NavMeshStaticObstacle>()->size = b.size;
            o->AddComponent<BoxCollider>()->size = b.size;
        }
        int nLeaders = std::max(4, n / 200), nFree = n / 20;
        int nFollowers = n - nLeaders - nFree;
        auto make = [&](const glm::vec3& at, NavMotionQuality q, float trigger) {
            auto* o = SceneObject::Create("Unit");
            o->transform().SetPosition(at);
            auto* a = o->AddComponent<NavMeshAgent>();
            a->speed = 30;
            a->acceleration = 60;
            a->angularSpeed = 720;
            a->quality = allCrowd ? NavMotionQuality::Crowd : q;
            a->obstacleAvoidance = ObstacleAvoidance::None;
            auto* c = o->AddComponent<SphereCollider>();
            c->radius = trigger;
            c->isTrigger = true;
            return a;
        };
        for (int i = 0; i < nLeaders; ++i) {
            leaders.push_back(make(RandomPoint(), NavMotionQuality::Crowd, 1.5f));
            leaders.back()->stoppingDistance = 10;
        }
        for (int i = 0; i < nFree; ++i) free.push_back(make(RandomPoint(), NavMotionQuality::Crowd, 0.6f));
        // Chains round-robin over the leaders; follower i of a chain starts near its leader.
        std::vector<int> tail(size_t(nLeaders), -1);
        firstFollower.assign(size_t(nLeaders), -1);
        for (int i = 0; i < nFollowers; ++i) {
            int l = i % nLeaders;
            glm::vec3 at = leaders[size_t(l)]->transform().position() + glm::vec3{Random::Range(-30.0f, 30.0f), 0, Random::Range(-30.0f, 30.0f)};  // braces: left to right
            at = glm::clamp(at, glm::vec3(-kHalf), glm::vec3(kHalf));
            NavMeshAgent* a = make(at, NavMotionQuality::Light, 0.6f);
            a->stoppingDistance = 7;
            followers.push_back({a, -1, {at, at, at}});
            if (tail[size_t(l)] < 0) firstFollower[size_t(l)] = i;
            else followers[size_t(tail[size_t(l)])].behind = i;
            tail[size_t(l)] = i;
        }
        engine.Step(kDt);  // builds the mesh and places everyone
        for (auto* l : leaders) {
            l->SetDestination(RandomPoint());
            lastSample.push_back(l->transform().position());
        }
        for (int i = 0; i < 600; ++i) Step();  // chains stretch out
    }
    ~Match() { Log::muteStderr = false; }

    void SetNextPosition(int f, const glm::vec3& p) {
        Follower& u = followers[size_t(f)];
        if (u.behind >= 0 && u.kept.size() >= 3) {
            glm::vec3 oldest = u.kept.front();
            u.kept.pop_front();
            SetNextPosition(u.behind, oldest);
        }
        u.agent->SetDestination(p);
        if (u.kept.empty() || glm::length(p - u.kept.back()) > 0.01f) u.kept.push_back(p);
    }

    void Step() {
        ++frame;
        for (size_t l = 0; l < leaders.size(); ++l) {
            NavMeshAgent* leader = leaders[l];
            if (!leader->pathPending() && leader->remainingDistance() <= leader->stoppingDistance) leader->SetDestination(RandomPoint());
            // Trail samples, staggered over the 12 frames of an interval.
            if ((frame + int(l)) % 12) continue;
            glm::vec3 p = leader->transform().position();
            if (firstFollower[l] >= 0 && glm::length(p - lastSample[l]) > 0.01f) SetNextPosition(firstFollower[l], lastSample[l]);
            lastSample[l] = p;
        }
        Navigation::Step(kDt);
        Physics::Step();
    }
};

void Report(benchmark::State& state, double seconds, int agents) {
    double steps = double(state.iterations());
    state.counters["us_per_step"] = seconds * 1e6 / steps;
    state.counters["us_per_agent"] = seconds * 1e6 / steps / agents;
}

void BM_SimStep(benchmark::State& state) {
    const int n = int(state.range(0));
    Match match(n, state.range(1) != 0);
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        match.Step();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, total, n);
    state.counters["crowd_agents"] = double(match.leaders.size() + match.free.size() + (state.range(1) ? match.followers.size() : 0));
}
// Args: agents, everyone a crowd agent (1) or followers light (0).
BENCHMARK(BM_SimStep)->Args({100, 0})->Args({500, 0})->Args({2000, 0})->Args({2000, 1})->Unit(benchmark::kMicrosecond);

// DetourCrowd alone: n crowd agents on the same mesh, avoidance and separation off (its cheapest
// set-up), targets refreshed as often as the match refreshes them.
void BM_RawCrowd(benchmark::State& state) {
    Engine engine;  // the random source belongs to an engine
    const int n = int(state.range(0));
    NavMeshBuildSettings s;
    s.maxCrowdAgents = n;
    auto mesh = NavMesh::Build(Arena(), s);
    dtCrowd* crowd = mesh->crowd();
    Random::InitState(7);
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2;
    p.maxAcceleration = 120;
    p.maxSpeed = 30;
    p.collisionQueryRange = 6;
    p.pathOptimizationRange = 15;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    const float ext[3] = {2, 4, 2};
    auto target = [&](int i) {
        glm::vec3 t = RandomPoint(), onMesh;
        dtPolyRef ref = 0;
        mesh->query()->findNearestPoly(&t.x, ext, &mesh->filter(), &ref, &onMesh.x);
        if (ref) crowd->requestMoveTarget(i, ref, &onMesh.x);
    };
    for (int i = 0; i < n; ++i) {
        glm::vec3 at = RandomPoint();
        int idx = crowd->addAgent(&at.x, &p);
        if (idx >= 0) target(idx);
    }
    for (int i = 0; i < 240; ++i) crowd->update(kDt, nullptr);
    int frame = 0;
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ++frame;
        for (int i = frame % 12; i < n; i += 12) target(i);  // as many new targets as the match sends
        crowd->update(kDt, nullptr);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, total, n);
}
BENCHMARK(BM_RawCrowd)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A level without a current bake: Recast over its boxes.
void BM_NavMeshBuild(benchmark::State& state) {
    const NavMeshBuildInput in = Arena();
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::Build(in));
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// A shipped level's nav mesh from its bake, as a level load takes it: the file read, its key and
// checksum checked, the tile layers and tiles added, queries, crowd and followers made.
const char* const kLevels[] = {"Level_01_Meadow", "Level_02_Dunes", "Level_03_Harbor",
                               "Level_04_Glacier", "Level_05_Canyon", "Level_06_Neon"};

void BM_BakedLevelLoad(benchmark::State& state) {
    const std::string path = std::string(VORREL_ASSETS_DIR "/navmesh/") + kLevels[state.range(0)] + ".navmesh";
    std::string bytes, why;
    if (!ReadFile(path, bytes)) {
        state.SkipWithError("no bake: run vorrel --bake-navmesh");
        return;
    }
    int tiles = 0;
    for (auto _ : state) {
        std::string file;
        ReadFile(path, file);
        auto mesh = NavMesh::Load(file, why);
        if (!mesh) {
            state.SkipWithError(why.c_str());
            break;
        }
        tiles = mesh->tileCount();
    }
    state.SetLabel(kLevels[state.range(0)]);
    state.counters["tiles"] = tiles;
    state.counters["bake_bytes"] = double(bytes.size());
}
BENCHMARK(BM_BakedLevelLoad)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
