#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourPathCorridor.h>
#include <DetourTileCache.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/SceneLoader.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSteering.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

// Mesh heights sit up to a cell height above the floor; compare on the ground plane.
float Flat(const glm::vec3& d) { return glm::length(glm::vec2(d.x, d.z)); }

// A 60x60 floor split along z = 0 by a wall with two gaps: a near one at x in [-3, 3] and a far
// one at x in [21, 27].
class NavTest : public ::testing::Test {
protected:
    NavTest() {
        Log::muteStderr = true;
        Physics::Install(engine);
        Navigation::Install(engine);
        level = SceneObject::Create("Level");
        // The surface is added before the floor and walls exist, so the mesh has to take in
        // children that arrive later.
        level->AddComponent<NavMeshSurface>();
        auto* floor = SceneObject::Create("Floor", &level->transform())->AddComponent<NavMeshFloor>();
        // With a height of 1 and its centre at -0.5, the floor's top lies at y = 0.
        floor->center = {0, -0.5f, 0};
        floor->size = {60, 1, 60};
        Wall(-16.5f, 27);  // x -30..-3
        Wall(12, 18);      // x 3..21
        Wall(28.5f, 3);    // x 27..30
    }
    ~NavTest() override { Log::muteStderr = false; }

    void Wall(float x, float width) {
        auto* w = SceneObject::Create("Wall", &level->transform())->AddComponent<NavMeshStaticObstacle>();
        w->transform().SetLocalPosition({x, 1, 0});
        w->size = {width, 2, 2};
    }
    NavMeshAgent* Agent(const glm::vec3& at, NavMotionQuality q = NavMotionQuality::Crowd) {
        auto* o = SceneObject::Create("Agent");
        o->transform().SetPosition(at);
        auto* a = o->AddComponent<NavMeshAgent>();
        a->quality = q;
        a->speed = 6;
        a->acceleration = 30;
        return a;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }
    // Steps until the agent is at rest with its path resolved, at most maxSteps.
    int RunUntilRest(NavMeshAgent* a, int maxSteps = 1200) {
        for (int i = 0; i < maxSteps; ++i) {
            Step();
            if (!a->pathPending() && a->velocity() == glm::vec3(0)) return i;
        }
        return maxSteps;
    }
    // The movement controllers' test: pending, or short of the path's end, or a velocity on a path.
    static bool Moving(const NavMeshAgent* a) {
        if (a->pathPending()) return true;
        if (!(a->remainingDistance() <= a->stoppingDistance)) return true;
        if (!a->hasPath()) return false;
        return a->velocity() != glm::vec3(0);
    }
    static int ActiveCrowdAgents() {
        dtCrowd* c = Navigation::activeMesh()->crowd();
        int n = 0;
        for (int i = 0; i < c->getAgentCount(); ++i) n += c->getAgent(i)->active;
        return n;
    }

    Engine engine;
    SceneObject* level;
};

TEST_F(NavTest, BuildsTiledMeshFromFloorAndObstacles) {
    // No Step has run yet, so the mesh must be available as soon as it is asked for.
    NavMesh* m = Navigation::activeMesh();
    ASSERT_NE(m, nullptr);
    EXPECT_GT(m->tileCount(), 1);
    glm::vec3 p;
    EXPECT_TRUE(m->SamplePosition({10, 0, 10}, p, 0.5f));
    EXPECT_FALSE(m->SamplePosition({10, 1, 0}, p, 0.5f));  // inside a wall
    EXPECT_FALSE(m->SamplePosition({0, 0, 80}, p, 5));      // off the floor
}

TEST_F(NavTest, AgentReachesDestinationAndStopsShort) {
    struct Row {
        const char* what;
        NavMotionQuality quality;
        glm::vec3 from, to;
        float stopping;
    };
    // Only the first row has to cross the wall at z = 0; the others stay on one side. A row with
    // stopping distance 3 from x -20 to x -5 should end near x -8.
    const Row rows[] = {
        {"crowd around the wall", NavMotionQuality::Crowd, {24, 0, -12}, {-20, 0, 12}, 0},
        {"crowd stopping short", NavMotionQuality::Crowd, {-20, 0, -10}, {-5, 0, -10}, 3},
        {"light stopping short", NavMotionQuality::Light, {-20, 0, 10}, {-5, 0, 10}, 3},
        {"light exact", NavMotionQuality::Light, {-20, 0, 10}, {-10, 0, 14}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NavMeshAgent* a = Agent(r.from, r.quality);
        a->stoppingDistance = r.stopping;
        Step();
        ASSERT_TRUE(a->SetDestination(r.to));
        bool crossedWall = false;
        // The agent is also at rest before it sets off, so the rest test only counts from the
        // sixth step on.
        for (int i = 0; i < 1200 && (i < 5 || !(a->hasPath() && a->velocity() == glm::vec3(0) && !a->pathPending())); ++i) {
            Step();
            glm::vec3 p = a->transform().position();
            bool inNearGap = std::fabs(p.x) < 3, inFarGap = p.x > 21 && p.x < 27;
            // The wall fills z -1 to 1, so standing there outside both gaps means the agent went
            // through it.
            if (std::fabs(p.z) < 1 && !inNearGap && !inFarGap) crossedWall = true;
        }
        EXPECT_FALSE(crossedWall);
        glm::vec3 p = a->transform().position();
        float d = glm::length(glm::vec2(p.x - r.to.x, p.z - r.to.z));
        EXPECT_NEAR(d, r.stopping, 0.25f);
        // Arriving does not clear the path: hasPath stays true while the remaining distance is
        // within the stopping distance.
        EXPECT_TRUE(a->hasPath());
        EXPECT_LE(a->remainingDistance(), r.stopping + 0.05f);
        EXPECT_EQ(a->velocity(), glm::vec3(0));
        // Removes the agent at once, so it cannot get in the way of the next row's agent.
        DestroyImmediate(&a->sceneObject());
    }
}

TEST_F(NavTest, PathStateAsAMovementControllerReadsIt) {
    // The controller's test: pending, or remaining > stopping, or (has path and velocity != 0).
    auto moving = [](NavMeshAgent* a) {
        if (a->pathPending()) return true;
        // Without a path the remaining distance is Infinity, which counts as moving here. The
        // hasPath test below is therefore reached only when the distance is small enough.
        if (!(a->remainingDistance() <= a->stoppingDistance)) return true;
        if (!a->hasPath()) return false;
        return a->velocity() != glm::vec3(0);
    };
    NavMeshAgent* a = Agent({-20, 0, -10});
    a->stoppingDistance = 2;
    Step();
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->remainingDistance(), NavMeshAgent::Infinity);

    // The search does not finish inside SetDestination: the path is pending until the next Step,
    // and the distance stays Infinity until then.
    ASSERT_TRUE(a->SetDestination({-10, 0, -10}));
    EXPECT_TRUE(a->pathPending());
    EXPECT_EQ(a->remainingDistance(), NavMeshAgent::Infinity);
    Step();
    EXPECT_FALSE(a->pathPending());
    EXPECT_TRUE(a->hasPath());
    EXPECT_NEAR(a->remainingDistance(), 10, 0.3f);
    Step(10);
    EXPECT_GT(glm::length(a->velocity()), 1);
    EXPECT_TRUE(moving(a));
    RunUntilRest(a);
    EXPECT_FALSE(moving(a));

    // Cancelling as the movers do: destination = here, then stop. It comes to rest, stays stopped.
    ASSERT_TRUE(a->SetDestination({0, 0, -20}));
    Step(30);
    a->SetDestination(a->transform().position());
    a->SetIsStopped(true);
    RunUntilRest(a);
    EXPECT_FALSE(moving(a));
    glm::vec3 rest = a->transform().position();
    Step(30);
    // Compared exactly and not with a tolerance, because a stopped agent must not drift at all.
    EXPECT_EQ(a->transform().position(), rest);
    // A new destination after un-stopping moves again.
    a->SetIsStopped(false);
    a->SetDestination({-20, 0, -20});
    Step(20);
    EXPECT_TRUE(moving(a));
    EXPECT_GT(glm::length(a->transform().position() - rest), 1);
}

// A steered leader asks for a new target every frame: one on its path's last polygon slides the
// path's end there at once; one elsewhere (across the wall) needs a new search.
TEST_F(NavTest, RetargetOnThePathsLastPolygonSlidesItsEnd) {
    auto polyOf = [](const glm::vec3& p) {
        NavMesh* m = Navigation::activeMesh();
        const float extents[3] = {1, 2, 1};
        dtPolyRef ref = 0;
        float q[3];
        m->query()->findNearestPoly(&p.x, extents, &m->filter(), &ref, q);
        return ref;
    };
    const glm::vec3 first{-10, 0, -10}, near{-11, 0, -8}, across{-10, 0, 10};
    ASSERT_EQ(polyOf(first), polyOf(near)) << "the fixture's two targets must share a polygon";
    NavMeshAgent* a = Agent({-20, 0, -10});
    Step();
    ASSERT_TRUE(a->SetDestination(first));
    Step(10);
    ASSERT_FALSE(a->pathPending());

    // Each slide leaves the corridor as the library's own move of its end would: the same path,
    // the same end, bit for bit.
    const dtCrowdAgent* ag = Navigation::activeMesh()->crowd()->getAgent(0);
    ASSERT_TRUE(ag && ag->active);
    int slid = 0;
    for (const glm::vec3& to : {glm::vec3{-10.5f, 0, -9.5f}, glm::vec3{-9.2f, 0, -10.4f}, glm::vec3{-10.8f, 0, -8.6f}, near}) {
        if (polyOf(to) != polyOf(first)) continue;
        SCOPED_TRACE(to.x);
        dtPathCorridor theirs;
        ASSERT_TRUE(theirs.init(256));
        theirs.reset(ag->corridor.getFirstPoly(), ag->corridor.getPos());
        theirs.setCorridor(ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount());
        ASSERT_TRUE(a->SetDestination(to));
        EXPECT_FALSE(a->pathPending());
        NavMesh* m = Navigation::activeMesh();
        const glm::vec3 snapped = a->destination();
        ASSERT_TRUE(theirs.moveTargetPosition(&snapped.x, m->query(), &m->filter()));
        ASSERT_EQ(ag->corridor.getPathCount(), theirs.getPathCount());
        for (int k = 0; k < theirs.getPathCount(); ++k) EXPECT_EQ(ag->corridor.getPath()[k], theirs.getPath()[k]);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(ag->corridor.getTarget()[k], theirs.getTarget()[k]);
        ++slid;
    }
    EXPECT_GE(slid, 3);
    EXPECT_LT(Flat(a->destination() - near), 1e-3f);
    RunUntilRest(a);
    EXPECT_LT(Flat(a->transform().position() - near), 0.25f);

    ASSERT_TRUE(a->SetDestination(across));
    EXPECT_TRUE(a->pathPending());
    RunUntilRest(a);
    EXPECT_LT(Flat(a->transform().position() - across), 0.25f);
}

TEST_F(NavTest, UnreachableTargetAndInactiveAgent) {
    NavMeshAgent* a = Agent({-20, 0, -10});
    Step();
    // The floor only reaches 30 units from the centre, so there is no mesh near this point. The
    // refusal must leave the same state as an agent that never had a destination.
    EXPECT_FALSE(a->SetDestination({500, 0, 500}));
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->remainingDistance(), NavMeshAgent::Infinity);

    LogCapture log;
    a->SetEnabled(false);
    EXPECT_FALSE(a->SetDestination({-10, 0, -10}));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "not active"));
}

// Both gaps carved shut: the north half is out of reach. The agent walks to where its path really
// ends (at the gate), comes to rest there and says so, instead of reporting movement forever.
TEST_F(NavTest, UnreachableTargetEndsAtThePathsEnd) {
    for (glm::vec3 gate : {glm::vec3(0, 1, 0), glm::vec3(24, 1, 0)}) {
        auto* o = SceneObject::Create("Gate")->AddComponent<NavMeshObstacle>();
        o->transform().SetPosition(gate);
        o->size = {8, 2, 3};
    }
    struct Row {
        NavMotionQuality quality;
        float stopping;
    };
    for (Row r : {Row{NavMotionQuality::Crowd, 3}, Row{NavMotionQuality::Crowd, 0}, Row{NavMotionQuality::Light, 3},
                  Row{NavMotionQuality::Light, 0}}) {
        SCOPED_TRACE(std::to_string(int(r.quality)) + " stopping " + std::to_string(r.stopping));
        NavMeshAgent* a = Agent({-14, 0, -25}, r.quality);
        a->stoppingDistance = r.stopping;
        Step(3);
        ASSERT_TRUE(a->SetDestination({0, 0, 12}));
        RunUntilRest(a);
        ASSERT_TRUE(a->hasPath());
        const glm::vec3 rest = a->transform().position();
        EXPECT_LT(rest.z, -1) << "still south of the gate";
        EXPECT_GT(rest.z, -3.5f - r.stopping) << "up at the gate, where the path ends";
        EXPECT_LT(std::fabs(rest.x), 4) << "at the near gate";
        EXPECT_LE(a->remainingDistance(), r.stopping + 2 * a->radius);
        for (int i = 0; i < 300; ++i) {  // five seconds: no re-plan sets it walking again
            Step();
            ASSERT_FALSE(Moving(a)) << "step " << i;
        }
        EXPECT_LT(Flat(a->transform().position() - rest), 1e-3f);
        DestroyImmediate(&a->sceneObject());
    }
}

// A follower's point behind the wall: the straight move is blocked, so it plans round through the
// near gap instead of sliding along the wall and sticking there. Then a point back across the gap.
TEST_F(NavTest, FollowerFindsItsWayRoundAWall) {
    NavMeshAgent* a = Agent({-10, 0, -5}, NavMotionQuality::Light);
    a->stoppingDistance = 1;
    Step();
    for (glm::vec3 to : {glm::vec3(-10, 0, 5), glm::vec3(-14, 0, -6)}) {
        SCOPED_TRACE(to.z);
        ASSERT_TRUE(a->SetDestination(to));
        EXPECT_TRUE(Moving(a));
        int steps = 0;
        for (; steps < 600 && (steps < 5 || Moving(a)); ++steps) {
            Step();
            const glm::vec3 p = a->transform().position();
            ASSERT_FALSE(std::fabs(p.z) < 1 && std::fabs(p.x) > 3) << "through the wall at x " << p.x;
        }
        EXPECT_LT(steps, 600) << "it got there";
        EXPECT_LT(Flat(a->transform().position() - to), a->stoppingDistance + 0.1f);
    }
}

TEST_F(NavTest, SpeedIsHonouredAndCanChangeWhileWalking) {
    for (NavMotionQuality q : {NavMotionQuality::Crowd, NavMotionQuality::Light}) {
        SCOPED_TRACE(int(q));
        NavMeshAgent* a = Agent({-28, 0, 20}, q);
        // At 400 units per second squared, a step adds up to 6.7 to the speed, so going from 6 to
        // 30 takes about four steps. With the usual 30, the 20 steps below would add only 10.
        a->acceleration = 400;
        Step();
        a->SetDestination({28, 0, 20});
        Step(10);
        // The field is written directly while the agent walks, so the new value must be picked up
        // during the following steps.
        a->speed = 30;
        Step(20);
        EXPECT_NEAR(glm::length(a->velocity()), 30, 0.5f);
        DestroyImmediate(&a->sceneObject());
    }
}

TEST_F(NavTest, CarvingReroutesAndUncarvingFreesTheWay) {
    auto* gate = SceneObject::Create("Gate")->AddComponent<NavMeshObstacle>();
    gate->transform().SetPosition({0, 1, 0});
    // Centred at x 0 and 8 wide, the gate covers x -4 to 4, more than the near gap from -3 to 3.
    gate->size = {8, 2, 3};
    // Starts disabled, so the first path can run straight through the near gap, 24 units long.
    gate->SetEnabled(false);
    NavMeshAgent* a = Agent({0, 0, -12});
    Step();
    a->SetDestination({0, 0, 12});
    Step(2);
    EXPECT_NEAR(a->remainingDistance(), 24, 1);

    gate->SetEnabled(true);
    Step(3);
    EXPECT_TRUE(gate->carved());
    // Even straight legs past the far gap's nearer edge at x 21 take about 49 units (23.7 + 2 +
    // 23.7), before any clearance from the wall.
    EXPECT_GT(a->remainingDistance(), 50);  // through the far gap
    Step(120);
    EXPECT_GT(a->transform().position().x, 4);  // heading for it

    gate->SetEnabled(false);
    Step(3);
    EXPECT_FALSE(gate->carved());
    EXPECT_LT(a->remainingDistance(), 35);  // the near gap again
    RunUntilRest(a);
    EXPECT_LT(Flat(a->transform().position() - glm::vec3(0, 0, 12)), 0.25f);
}

TEST_F(NavTest, AgentLeavesTheCrowdWhenDisabledOrDestroyed) {
    NavMeshAgent* a = Agent({-20, 0, -10});
    NavMeshAgent* b = Agent({-15, 0, -10});
    NavMeshAgent* light = Agent({-10, 0, -10}, NavMotionQuality::Light);
    Step();
    EXPECT_EQ(ActiveCrowdAgents(), 2);
    // Disabling must free the crowd slot at once, as the count is read without a Step. The
    // destroyed agent below is given one Step to leave.
    a->SetEnabled(false);
    EXPECT_EQ(ActiveCrowdAgents(), 1);
    Destroy(&b->sceneObject());
    Step();
    EXPECT_EQ(ActiveCrowdAgents(), 0);
    a->SetEnabled(true);
    EXPECT_EQ(ActiveCrowdAgents(), 1);
    // Switching quality moves it in and out of the crowd, keeping its destination.
    light->SetDestination({-10, 0, -20});
    // The switch is a plain field write, so it takes a Step before the crowd count shows it.
    light->quality = NavMotionQuality::Crowd;
    Step();
    EXPECT_EQ(ActiveCrowdAgents(), 2);
    a->quality = NavMotionQuality::Light;
    Step();
    EXPECT_EQ(ActiveCrowdAgents(), 1);
    RunUntilRest(light);
    EXPECT_LT(Flat(light->transform().position() - glm::vec3(-10, 0, -20)), 0.25f);
}

TEST_F(NavTest, WarpAndMovesFromCodePlaceTheAgent) {
    NavMeshAgent* a = Agent({-20, 0, -10});
    Step();
    a->SetDestination({-20, 0, -20});
    Step(5);
    ASSERT_TRUE(a->Warp({10, 0, 10}));
    // Warp drops the path, and the steps below show that the agent does not set off again for its
    // old destination.
    EXPECT_FALSE(a->hasPath());
    Step(5);
    EXPECT_LT(Flat(a->transform().position() - glm::vec3(10, 0, 10)), 1e-3f);

    // Teleporting the object keeps the destination.
    a->SetDestination({15, 0, 10});
    Step(2);
    // Writing the transform is not a Warp: the agent must accept the new place and find its way to
    // the same destination from there.
    a->transform().SetPosition({10, 0, 20});
    RunUntilRest(a);
    EXPECT_LT(Flat(a->transform().position() - glm::vec3(15, 0, 10)), 0.25f);
}

TEST_F(NavTest, LightMoversKeepApartThroughColliders) {
    std::vector<NavMeshAgent*> group;
    for (int i = 0; i < 4; ++i) {
        // The agents start only 0.1 apart and share one destination, so they overlap unless
        // something pushes them away from each other.
        NavMeshAgent* a = Agent({-20 + float(i) * 0.1f, 0, 15}, NavMotionQuality::Light);
        // Light agents get no avoidance from the crowd. The colliders are triggers, so they have
        // to be noticed without acting as solid bodies.
        a->sceneObject().AddComponent<SphereCollider>()->isTrigger = true;
        group.push_back(a);
    }
    Step();
    for (auto* a : group) {
        a->stoppingDistance = 1.5f;
        a->SetDestination({-10, 0, 15});
    }
    Step(300);
    // Starting j at i + 1 checks each of the six pairs once and never an agent against itself.
    for (size_t i = 0; i < group.size(); ++i)
        for (size_t j = i + 1; j < group.size(); ++j)
            EXPECT_GT(glm::length(group[i]->transform().position() - group[j]->transform().position()), 0.6f);
}

// A follower held back by a body short of its point counts as there after a moment, also while the
// unit in front creeps on by a centimetre and a half between points: each new point restarting that
// moment kept it walking in place for as long as the creeping went on.
TEST_F(NavTest, AFollowerHeldByABodyArrivesWhileItsPointCreeps) {
    NavMeshAgent* a = Agent({-20, 0, 10}, NavMotionQuality::Light);
    a->stoppingDistance = 5;
    auto* body = SceneObject::Create("Body");
    body->transform().SetPosition({-14.5f, 0, 10});
    body->AddComponent<SphereCollider>()->isTrigger = true;
    Step();
    glm::vec3 point{-10, 0, 10};
    ASSERT_TRUE(a->SetDestination(point));
    int frames = 0;
    for (; frames < 300 && (frames < 60 || Moving(a)); ++frames) {
        if (frames % 12 == 11) {
            point.x += 0.015f;
            a->SetDestination(point);
        }
        Step();
    }
    EXPECT_LT(frames, 120) << "still walking";
    EXPECT_GT(Flat(a->transform().position() - point), 5.1f) << "the body did not hold it back";
    // A point that moves on for real sends it walking again.
    a->SetDestination(point + glm::vec3(0, 0, 6));
    Step();
    EXPECT_TRUE(Moving(a));
}

// Scene data reaches DetourCrowd's avoidance table only as one of its five levels.
TEST_F(NavTest, AgentAvoidanceFromAFileIsOneOfItsLevels) {
    RegisterNavTypes();
    auto agent = [](const char* value) {
        return nlohmann::json::parse(std::string(R"({"name": "A", "components": [{"type": "NavMeshAgent", "obstacleAvoidance": )") +
                                     value + "}]}");
    };
    for (const char* bad : {"99", "-1", "5", "256"})
        EXPECT_THROW(BuildObject(agent(bad), "a.json", nullptr), LoadError) << bad;
    for (auto [text, level] : {std::pair{"4", ObstacleAvoidance::High}, std::pair{"\"None\"", ObstacleAvoidance::None}}) {
        SceneObject* o = BuildObject(agent(text), "a.json", nullptr);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetComponent<NavMeshAgent>()->obstacleAvoidance, level);
    }
    for (int f = 0; f < 3; ++f) engine.Step(kDt);
}

// The shortcuts that skip a nearest-polygon search must say "over it" exactly when the library's own
// test does, on vertices and edges too, or a follower would snap to another polygon than the search.
TEST_F(NavTest, InsidePolyAgreesWithTheLibrarysTestOnEdgesAndCorners) {
    Step();
    const dtNavMesh* nav = Navigation::activeMesh()->navMesh();
    int checked = 0;
    for (int t = 0; t < nav->getMaxTiles(); ++t) {
        const dtMeshTile* tile = nav->getTile(t);
        if (!tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly* poly = &tile->polys[i];
            const int n = poly->vertCount;
            float verts[DT_VERTS_PER_POLYGON * 3], c[3] = {0, 0, 0};
            for (int k = 0; k < n; ++k) {
                dtVcopy(&verts[k * 3], &tile->verts[poly->verts[k] * 3]);
                dtVmad(c, c, &verts[k * 3], 1.0f / float(n));
            }
            std::vector<std::array<float, 3>> points{{c[0], c[1], c[2]}};
            for (int k = 0; k < n; ++k) {
                const float* a = &verts[k * 3];
                const float* b = &verts[((k + 1) % n) * 3];
                for (float s : {0.0f, 0.5f, 1e-7f}) points.push_back({a[0] + (b[0] - a[0]) * s, a[1], a[2] + (b[2] - a[2]) * s});
                for (float s : {0.999f, 1.0f, 1.001f}) points.push_back({c[0] + (a[0] - c[0]) * s, c[1], c[2] + (a[2] - c[2]) * s});
            }
            for (const auto& p : points) {
                EXPECT_EQ(InsidePoly(tile, poly, p.data()), dtPointInPolygon(p.data(), verts, n))
                    << "poly " << i << " at " << p[0] << ", " << p[2];
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// A follower's step that ends inside its polygon's inner half-planes skips the crossing test, so every
// point inside them must pass that test, up to the margin along each edge.
TEST_F(NavTest, EveryPointInsideAPolygonsInnerPlanesIsOverThePolygon) {
    Step();
    const dtNavMesh* nav = Navigation::activeMesh()->navMesh();
    int polys = 0, inside = 0;
    for (int t = 0; t < nav->getMaxTiles(); ++t) {
        const dtMeshTile* tile = nav->getTile(t);
        if (!tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly* poly = &tile->polys[i];
            const InnerPlanes h = MakeInnerPlanes(tile, poly);
            if (h.n == 0) continue;
            ++polys;
            float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
            for (int k = 0; k < poly->vertCount; ++k) {
                const float* v = &tile->verts[poly->verts[k] * 3];
                lo[0] = std::min(lo[0], v[0]), lo[1] = std::min(lo[1], v[2]);
                hi[0] = std::max(hi[0], v[0]), hi[1] = std::max(hi[1], v[2]);
            }
            // A fine grid over its bounds, and the points just inside the margin next to each vertex.
            std::vector<std::array<float, 3>> points;
            for (int x = 0; x <= 40; ++x)
                for (int z = 0; z <= 40; ++z)
                    points.push_back({lo[0] + (hi[0] - lo[0]) * float(x) / 40, 0, lo[1] + (hi[1] - lo[1]) * float(z) / 40});
            for (int k = 0; k < poly->vertCount; ++k) {
                const float* v = &tile->verts[poly->verts[k] * 3];
                for (float s : {0.02f, 0.05f, 0.1f, 0.5f}) {
                    const int prev = (k + poly->vertCount - 1) % poly->vertCount, next = (k + 1) % poly->vertCount;
                    const float* a = &tile->verts[poly->verts[prev] * 3];
                    const float* b = &tile->verts[poly->verts[next] * 3];
                    points.push_back({v[0] + ((a[0] + b[0]) * 0.5f - v[0]) * s, 0, v[2] + ((a[2] + b[2]) * 0.5f - v[2]) * s});
                }
            }
            for (const auto& p : points) {
                if (!h.Contains(p.data())) continue;
                ++inside;
                EXPECT_TRUE(InsidePoly(tile, poly, p.data())) << "poly " << i << " at " << p[0] << ", " << p[2];
            }
        }
    }
    EXPECT_GT(polys, 0);
    EXPECT_GT(inside, 0);
}

// Avoidance runs only while something is near: two leader-like agents meeting head-on in the open,
// each alone until the other comes within range, must still steer round each other, not collide.
TEST_F(NavTest, CrowdAgentsMeetingHeadOnInTheOpenPassEachOther) {
    // (Without avoidance they touch for several frames here: the crowd only pushes them apart.)
    for (ObstacleAvoidance level : {ObstacleAvoidance::Low, ObstacleAvoidance::Medium}) {
        SCOPED_TRACE(int(level));
        NavMeshAgent* a = Agent({-25, 0, -15});
        NavMeshAgent* b = Agent({25, 0, -15});
        for (NavMeshAgent* x : {a, b}) {
            x->obstacleAvoidance = level;
            x->radius = 1.6f;
            x->speed = 30;
            x->acceleration = 60;
        }
        Step();
        a->SetDestination({25, 0, -15});
        b->SetDestination({-25, 0, -15});
        int touching = 0;
        for (int i = 0; i < 600; ++i) {
            Step();
            touching += Flat(a->transform().position() - b->transform().position()) < (a->radius + b->radius) * 1.01f;
        }
        EXPECT_EQ(touching, 0) << "they ran into each other";
        EXPECT_LT(Flat(a->transform().position() - glm::vec3(25, 0, -15)), 2.0f);
        EXPECT_LT(Flat(b->transform().position() - glm::vec3(-25, 0, -15)), 2.0f);
        Destroy(a->sceneObject());
        Destroy(b->sceneObject());
        Step();
    }
}

}  // namespace

TEST_F(NavTest, AgentTurnsTowardItsVelocityAtItsAngularSpeedTheShortWayRound) {
    auto yawOf = [](const Transform& t) {
        glm::vec3 f = t.rotation() * glm::vec3(0, 0, 1);
        return std::atan2(f.x, f.z);
    };
    auto wrap = [](float a) { return std::remainder(a, 2 * float(M_PI)); };
    struct Row {
        const char* what;
        float fromDeg, towardDeg, distance;
    };
    const Row rows[] = {
        {"a quarter turn", 0, 90, 15},
        {"past the half turn, the short way", 170, -170, 12},
        {"nearly about face", 175, 0, 12},
        {"already facing", 30, 30, 10},
    };
    const glm::vec3 from{-15, 0, 15};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto* o = SceneObject::Create("Agent");
        o->transform().SetPositionAndRotation(from, glm::angleAxis(glm::radians(r.fromDeg), glm::vec3(0, 1, 0)));
        auto* a = o->AddComponent<NavMeshAgent>();
        a->quality = NavMotionQuality::Light;
        a->speed = 6;
        a->acceleration = 30;
        a->angularSpeed = 120;
        Step();
        const float toward = glm::radians(r.towardDeg);
        ASSERT_TRUE(a->SetDestination(from + r.distance * glm::vec3(std::sin(toward), 0, std::cos(toward))));
        const float maxTurn = glm::radians(a->angularSpeed) * kDt;
        const float wanted = wrap(toward - glm::radians(r.fromDeg));
        float yaw = yawOf(o->transform()), first = 0;
        for (int i = 0; i < 100; ++i) {
            Step();
            float now = yawOf(o->transform()), turn = wrap(now - yaw);
            EXPECT_LE(std::fabs(turn), maxTurn + 1e-4f) << "step " << i;
            if (i == 0) first = turn;
            yaw = now;
        }
        if (std::fabs(wanted) > maxTurn) {
            EXPECT_GT(first * wanted, 0) << "the first step turns the short way";
        }
        const glm::vec3 v = a->velocity();
        EXPECT_GT(glm::length(v), 1.0f);  // still walking: the heading comes from the velocity
        EXPECT_LT(std::fabs(wrap(std::atan2(v.x, v.z) - yaw)), 1e-3f);
        DestroyImmediate(o);
    }
}
