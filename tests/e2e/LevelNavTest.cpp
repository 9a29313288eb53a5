// The nav mesh of every shipped level: obstacles are solid (no walkable ground inside, under or on
// top of them) and the floor is one walkable piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <set>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "engine/io/SceneLoader.h"
#include "engine/nav/CorridorFollower.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/GameTypes.h"

using namespace engine;

namespace {

const char* const kLevels[] = {"Level_01_Meadow", "Level_02_Dunes", "Level_03_Harbor",
                               "Level_04_Glacier", "Level_05_Canyon", "Level_06_Neon"};

// The level's object tree, built inactive: its nav boxes without any of its behaviour.
SceneObject* BuildInactive(const std::string& name) {
    auto t = LoadTemplate(name);
    nlohmann::json doc = t->root;
    doc["active"] = false;
    return BuildObject(doc, t->file, nullptr);
}

// True when p lies inside the box, shrunk by margin on each side of its ground plan.
bool Inside(const NavBox& box, const glm::vec3& p, float margin, float climb) {
    glm::vec3 local = glm::inverse(box.rotation) * (p - box.center);
    glm::vec3 h = glm::abs(box.size) * 0.5f;
    return std::fabs(local.x) < h.x - margin && std::fabs(local.z) < h.z - margin && local.y > -h.y - climb &&
           local.y < h.y + climb;
}

class LevelNav : public ::testing::TestWithParam<const char*> {
protected:
    LevelNav() {
        Log::muteStderr = true;
        Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
        InstallEngineModules(engine);
        RegisterGameTypes();
    }
    ~LevelNav() override {
        if (level) DestroyImmediate(level);
        Log::muteStderr = false;
    }
    // The level's surface, input and mesh, built as the game builds it.
    void Build() {
        level = BuildInactive(GetParam());
        ASSERT_NE(level, nullptr);
        surface = level->GetComponent<NavMeshSurface>();
        ASSERT_NE(surface, nullptr);
        input = surface->CollectInput(true);
        mesh = NavMesh::Build(input, surface->BuildSettings());
        ASSERT_TRUE(mesh);
    }
    Engine engine;
    SceneObject* level = nullptr;
    NavMeshSurface* surface = nullptr;
    NavMeshBuildInput input;
    std::unique_ptr<NavMesh> mesh;
};

TEST_P(LevelNav, ObstaclesAreSolidAndTheFloorIsOnePiece) {
    ASSERT_NO_FATAL_FAILURE(Build());
    ASSERT_FALSE(input.obstacles.empty());
    EXPECT_EQ(mesh->pieceCount(), 1);
    EXPECT_EQ(mesh->prunedPolyCount(), 0) << "no pocket of ground should be walled in";

    // Every walkable polygon's corners and centre lie outside every obstacle (a cell of slack for
    // the voxel outline).
    const float cell = surface->cellSize;
    const dtNavMesh* nav = mesh->navMesh();
    int checked = 0;
    for (int i = 0; i < nav->getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav->getTile(i);
        if (!tile->header) continue;
        for (int j = 0; j < tile->header->polyCount; ++j) {
            const dtPoly& poly = tile->polys[j];
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;  // switched-off ones too
            glm::vec3 centre(0);
            for (int k = 0; k < poly.vertCount; ++k) {
                const float* v = &tile->verts[poly.verts[k] * 3];
                glm::vec3 p(v[0], v[1], v[2]);
                centre += p / float(poly.vertCount);
                for (const NavBox& box : input.obstacles) EXPECT_FALSE(Inside(box, p, cell, 0.6f)) << "corner " << k;
            }
            for (const NavBox& box : input.obstacles) EXPECT_FALSE(Inside(box, centre, 0, 0.6f)) << "centre";
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}

// Every polygon edge on a tile seam is linked to the polygons across it along its whole length
// (short of a cell at its ends, where contours round off): a mover can cross anywhere it walks.
TEST_P(LevelNav, TileSeamsAreLinkedAlongTheirWholeLength) {
    ASSERT_NO_FATAL_FAILURE(Build());
    const dtNavMesh* nav = mesh->navMesh();
    int seamEdges = 0;
    for (int i = 0; i < nav->getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav->getTile(i);
        if (!tile->header) continue;
        for (int j = 0; j < tile->header->polyCount; ++j) {
            const dtPoly& poly = tile->polys[j];
            for (int k = 0; k < poly.vertCount; ++k) {
                if (!(poly.neis[k] & DT_EXT_LINK)) continue;
                const float* a = &tile->verts[poly.verts[k] * 3];
                const float* b = &tile->verts[poly.verts[(k + 1) % poly.vertCount] * 3];
                const float length = std::hypot(b[0] - a[0], b[2] - a[2]);
                // Covered fractions of the edge (0..255), merged.
                std::vector<std::pair<int, int>> spans;
                for (unsigned l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next)
                    if (tile->links[l].edge == k && tile->links[l].side != 0xff)
                        spans.emplace_back(tile->links[l].bmin, tile->links[l].bmax);
                std::sort(spans.begin(), spans.end());
                int reached = 0, gap = 0;
                for (auto [lo, hi] : spans) {
                    gap += std::max(0, lo - reached);
                    reached = std::max(reached, hi);
                }
                gap += 255 - reached;
                EXPECT_LE(float(gap) / 255 * length, 1.5f * surface->cellSize)
                    << "tile " << i << " poly " << j << " edge (" << a[0] << ", " << a[2] << ")-(" << b[0] << ", " << b[2]
                    << ") is linked over " << spans.size() << " spans only";
                ++seamEdges;
            }
        }
    }
    EXPECT_GT(seamEdges, 0);
}

// A follower walks straight across every tile seam, both ways, wherever the ground on both sides is
// open: it arrives, and no step throws it farther than its speed allows.
TEST_P(LevelNav, FollowersCrossEveryTileSeam) {
    ASSERT_NO_FATAL_FAILURE(Build());
    const dtNavMesh* nav = mesh->navMesh();
    dtNavMeshQuery* q = mesh->query();
    std::set<float> xs, zs;
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (int i = 0; i < nav->getMaxTiles(); ++i)
        if (const dtMeshTile* t = nav->getTile(i); t->header) {
            xs.insert(t->header->bmin[0]);
            zs.insert(t->header->bmin[2]);
            lo[0] = std::min(lo[0], t->header->bmin[0]), lo[1] = std::min(lo[1], t->header->bmin[2]);
            hi[0] = std::max(hi[0], t->header->bmax[0]), hi[1] = std::max(hi[1], t->header->bmax[2]);
        }
    xs.erase(xs.begin());
    zs.erase(zs.begin());
    auto onMesh = [&](const glm::vec3& p, dtPolyRef& ref, glm::vec3& out) {
        const float ext[3] = {0.5f, 2, 0.5f};
        ref = 0;
        q->findNearestPoly(&p.x, ext, &mesh->filter(), &ref, &out.x);
        return ref && std::hypot(out.x - p.x, out.z - p.z) < 0.01f;
    };
    CorridorFollower& fs = *mesh->followers();
    const CorridorFollowerParams params{.radius = 1, .speed = 12, .acceleration = 120, .stoppingDistance = 0};
    const float dt = 1.0f / 60;
    int crossings = 0;
    auto cross = [&](const glm::vec3& from, const glm::vec3& to) {
        dtPolyRef a, b;
        glm::vec3 pa, pb;
        if (!onMesh(from, a, pa) || !onMesh(to, b, pb)) return;
        // Ground all the way across (sampled, not ray cast: a ray stops at a seam's unlinked part).
        for (float k = 0.1f; k < 1; k += 0.1f) {
            dtPolyRef r;
            glm::vec3 p;
            if (!onMesh(glm::mix(pa, pb, k), r, p)) return;
        }
        const int i = fs.add(a, &pa.x, params);
        ASSERT_GE(i, 0);
        fs.requestTarget(i, b, &pb.x);
        CorridorFollower::Follower& f = fs.follower(i);
        glm::vec3 last = pa;
        int step = 0;
        // Neighbours nudge it straight across as well, off the line to the corridor's corners.
        const glm::vec3 nudge = glm::normalize(pb - pa) * 0.05f;
        for (; step < 120 && glm::length(glm::vec3(f.pos[0], f.pos[1], f.pos[2]) - pb) > 0.2f; ++step) {
            fs.step(i, &nudge.x, dt);
            const glm::vec3 now(f.pos[0], f.pos[1], f.pos[2]);
            ASSERT_LT(std::hypot(now.x - last.x, now.z - last.z), params.speed * dt + 0.06f)
                << "thrown from (" << last.x << ", " << last.z << ") to (" << now.x << ", " << now.z << ")";
            last = now;
        }
        EXPECT_LT(step, 120) << "stuck crossing from (" << pa.x << ", " << pa.z << ") to (" << pb.x << ", " << pb.z << ")";
        fs.remove(i);
        ++crossings;
    };
    for (float x : xs)
        for (float z = lo[1]; z < hi[1]; z += 2.5f) {
            cross({x + 2.5f, 0, z}, {x - 2.5f, 0, z});
            cross({x - 2.5f, 0, z}, {x + 2.5f, 0, z});
        }
    for (float z : zs)
        for (float x = lo[0]; x < hi[0]; x += 2.5f) {
            cross({x, 0, z + 2.5f}, {x, 0, z - 2.5f});
            cross({x, 0, z - 2.5f}, {x, 0, z + 2.5f});
        }
    EXPECT_GT(crossings, 20);
}

// The shipped bake is current (its key is the level's) and is the mesh a build makes today.
TEST_P(LevelNav, TheShippedBakeIsCurrent) {
    ASSERT_NO_FATAL_FAILURE(Build());
    std::string bake, why;
    ASSERT_TRUE(ReadFile(NavMeshBakePath(level->name), bake)) << "no bake: run vorrel --bake-navmesh";
    ASSERT_EQ(NavMeshBakeKeyOf(bake), NavMeshBakeKey(input, surface->BuildSettings()))
        << "the bake is stale: run vorrel --bake-navmesh and commit assets/navmesh";
    auto loaded = NavMesh::Load(bake, why);
    ASSERT_TRUE(loaded) << why;
    EXPECT_EQ(loaded->Bake(1).substr(24), mesh->Bake(1).substr(24));
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelNav, ::testing::ValuesIn(kLevels));

}  // namespace
