// The nav mesh of every shipped level: obstacles are solid (no walkable ground inside, under or on
// top of them) and the floor is one walkable piece.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "engine/io/SceneLoader.h"
#include "engine/nav/NavMesh.h"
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
        ClearTemplateCache();
        InstallEngineModules(engine);
        RegisterGameTypes();
    }
    ~LevelNav() override { Log::muteStderr = false; }
    Engine engine;
};

TEST_P(LevelNav, ObstaclesAreSolidAndTheFloorIsOnePiece) {
    SceneObject* level = BuildInactive(GetParam());
    ASSERT_NE(level, nullptr);
    auto* surface = level->GetComponent<NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    const NavMeshBuildInput input = surface->CollectInput(true);
    ASSERT_FALSE(input.obstacles.empty());
    auto mesh = NavMesh::Build(input, surface->BuildSettings());
    ASSERT_TRUE(mesh);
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
    DestroyImmediate(level);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelNav, ::testing::ValuesIn(kLevels));

}  // namespace
