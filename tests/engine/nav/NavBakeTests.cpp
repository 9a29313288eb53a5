// Bakes: a baked mesh is the build it was made from, a damaged one is refused, and a level whose
// geometry changed after its bake is built afresh (and says so once), never served the old mesh.
#include <gtest/gtest.h>

#include <filesystem>

#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <glm/gtc/type_ptr.hpp>

#include "TestDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBake.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/nav/Navigation.h"

using namespace engine;

namespace {

using Tiles = std::vector<std::pair<dtTileRef, std::vector<unsigned char>>>;

// Copies the bytes of every occupied tile slot, so a snapshot stays valid after the mesh changes.
// Pairing them with the tile reference makes equality strict: the same data in another slot, or
// under another reference, counts as different. Slots without a header are empty and skipped.
Tiles TilesOf(const NavMesh& m) {
    Tiles out;
    const dtNavMesh* nav = m.navMesh();
    for (int i = 0; i < nav->getMaxTiles(); ++i)
        if (const dtMeshTile* t = nav->getTile(i); t->header)
            out.emplace_back(nav->getTileRef(t), std::vector<unsigned char>(t->data, t->data + t->dataSize));
    return out;
}

// The floor's top lies at y = 0 (centre -0.5, height 1). The wall covers x -10 to 10 and z -1 to
// 1, leaving ways round both ends, and the second block is turned about the vertical axis so that
// rotation takes part too.
NavMeshBuildInput Walled() {
    NavMeshBuildInput in;
    in.floors.push_back({.center = {0, -0.5f, 0}, .size = {60, 1, 60}});
    in.obstacles.push_back({.center = {0, 1, 0}, .size = {20, 2, 2}});
    in.obstacles.push_back({.center = {10, 3, 15}, .size = {6, 6, 6}, .rotation = glm::angleAxis(0.7f, glm::vec3(0, 1, 0))});
    return in;
}

TEST(NavMeshBake, ALoadedBakeIsTheBuildItWasMadeFromAndCarvesLikeIt) {
    Log::muteStderr = true;
    NavMeshBuildSettings s;
    s.tileSize = 32;  // several tiles
    const NavMeshBuildInput in = Walled();
    auto built = NavMesh::Build(in, s);
    ASSERT_TRUE(built);
    const std::string bake = built->Bake(NavMeshBakeKey(in, s));
    EXPECT_EQ(NavMeshBakeKeyOf(bake), NavMeshBakeKey(in, s));
    std::string why;
    auto loaded = NavMesh::Load(bake, why);
    ASSERT_TRUE(loaded) << why;
    EXPECT_EQ(TilesOf(*loaded), TilesOf(*built));
    EXPECT_EQ(loaded->settings(), built->settings());
    EXPECT_EQ(loaded->pieceCount(), 1);
    // Both calls pass the key 1, and the comparison starts at byte 24, the length that the
    // damaged-bytes test uses for a header alone.
    EXPECT_EQ(loaded->Bake(1).substr(24), built->Bake(1).substr(24)) << "baking the loaded mesh again gives the same bytes";

    // Its tile layers carve as the built ones do.
    for (NavMesh* m : {built.get(), loaded.get()}) {
        // Half extents: the box covers x -3 to 3 and z -18 to -12, so the point sampled at z = -15
        // is in its middle, farther from any edge than the 0.5 search range.
        const float center[3] = {0, 1, -15}, half[3] = {3, 1, 3};
        dtObstacleRef carve = 0;
        ASSERT_TRUE(dtStatusSucceed(m->tileCache()->addBoxObstacle(center, half, 0, &carve)));
        bool upToDate = false;
        // One update of the tile cache may leave tiles waiting, so it is called until it reports
        // being up to date, with a bound that keeps a failure from looping forever.
        for (int i = 0; i < 32 && !upToDate; ++i) m->tileCache()->update(0, m->navMesh(), &upToDate);
        glm::vec3 p;
        EXPECT_FALSE(m->SamplePosition({0, 0, -15}, p, 0.5f));
        // z = 5 is clear of the carve, the wall and the turned block, so this shows that carving
        // did not empty the rest of the mesh.
        EXPECT_TRUE(m->SamplePosition({0, 0, 15 - 10}, p, 0.5f));
    }
    EXPECT_EQ(TilesOf(*loaded), TilesOf(*built));
    Log::muteStderr = false;
}

// Carves keep each tile's builds: switching boxes off and on gives, step by step, the tiles the tile
// cache's own obstacles and rebuilds give, and a set of boxes seen before is not built again.
TEST(NavMeshBake, KeptCarveBuildsAreTheTileCachesRebuilds) {
    Log::muteStderr = true;
    NavMeshBuildSettings s;
    s.tileSize = 32;
    // Two identical meshes: ours is changed through AddCarve, RemoveCarve and UpdateCarves, theirs
    // by driving the library's tile cache directly, which makes it the reference.
    auto ours = NavMesh::Build(Walled(), s);
    auto theirs = NavMesh::Build(Walled(), s);
    ASSERT_TRUE(ours && theirs);
    struct Box {
        float center[3], half[3], yaw;
    };
    // Two boxes over a shared seam, one turned, and one that walls a tile off entirely.
    const Box boxes[3] = {{{0, 1, -15}, {3, 1, 3}, 0}, {{4, 1, -13}, {2, 1, 5}, 0.6f}, {{-22, 1, 22}, {9, 2, 9}, 0}};
    // Handles by box index, one array for each mesh. An entry is overwritten when its box is
    // switched on again, since the handle of a removed box is no longer used.
    uint32_t mine[3] = {};
    dtObstacleRef lib[3] = {};
    // Makes the same change on both meshes but applies nothing yet; update() does that. Keeping
    // the two in step matters because the snapshots compare tile references as well as bytes.
    auto set = [&](int i, bool on) {
        if (on) {
            mine[i] = ours->AddCarve(glm::make_vec3(boxes[i].center), glm::make_vec3(boxes[i].half), boxes[i].yaw);
            ASSERT_NE(mine[i], 0u);
            ASSERT_TRUE(dtStatusSucceed(theirs->tileCache()->addBoxObstacle(boxes[i].center, boxes[i].half, boxes[i].yaw, &lib[i])));
        } else {
            ours->RemoveCarve(mine[i]);
            theirs->tileCache()->removeObstacle(lib[i]);
        }
    };
    auto update = [&] {
        ours->UpdateCarves();
        bool upToDate = false;
        for (int i = 0; i < 32 && !upToDate; ++i) theirs->tileCache()->update(0, theirs->navMesh(), &upToDate);
    };
    struct Step {
        const char* what;
        std::vector<std::pair<int, bool>> changes;
    };
    // The boxes on after each step are {0}, {0,1}, {1}, {0,1}, none, {0,1}, {0,1}, {0,1,2}, {0,1},
    // {0,1,2}. Most sets thus come up again after having been built, reached by different routes
    // and orders.
    const Step steps[] = {
        {"first box", {{0, true}}},
        {"second box over the same tiles", {{1, true}}},
        {"first off", {{0, false}}},
        {"first on again", {{0, true}}},
        {"both off", {{0, false}, {1, false}}},
        {"both on in the other order", {{1, true}, {0, true}}},
        {"the wall-off box on and off in one step", {{2, true}, {2, false}}},
        {"the wall-off box", {{2, true}}},
        {"it goes", {{2, false}}},
        {"and comes back", {{2, true}}},
    };
    const std::shared_ptr<NavCarveBuilds> shared = NewNavCarveBuilds();
    // Attached before the first carve, so that every build made in the steps below lands in the
    // shared store.
    ours->ShareCarveBuilds(shared);
    std::vector<Tiles> seen;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        for (auto [i, on] : st.changes) set(i, on);
        update();
        EXPECT_EQ(TilesOf(*ours), TilesOf(*theirs));
        // Kept by step number for the second mesh to be checked against.
        seen.push_back(TilesOf(*ours));
    }
    {
        // The same level again: its mesh takes every build from the first one's.
        auto again = NavMesh::Build(Walled(), s);
        ASSERT_TRUE(again);
        // Must also come before this mesh's first carve, or it would have to build tiles itself
        // and the count of zero below would fail.
        again->ShareCarveBuilds(shared);
        uint32_t ids[3] = {};
        for (size_t n = 0; n < std::size(steps); ++n) {
            SCOPED_TRACE(steps[n].what);
            for (auto [i, on] : steps[n].changes) {
                if (on) ids[i] = again->AddCarve(glm::make_vec3(boxes[i].center), glm::make_vec3(boxes[i].half), boxes[i].yaw);
                else again->RemoveCarve(ids[i]);
            }
            again->UpdateCarves();
            EXPECT_EQ(TilesOf(*again), seen[n]);
        }
        EXPECT_EQ(again->carveBuilds(), 0);
    }
    glm::vec3 p;
    EXPECT_FALSE(ours->SamplePosition({0, 0, -15}, p, 0.5f));
    EXPECT_GT(ours->carveReuses(), 0);
    // The baseline: from here on the count must not grow.
    const int builds = ours->carveBuilds();
    set(2, false);
    set(2, true);
    set(0, false);
    // Box 2 went off and on again within one update, and box 0 went off, leaving {1,2}. That set
    // never occurred as a whole, but builds are kept per tile: box 2 lies at z 13 to 31, the
    // others below z = -7, so their tiles have already seen {1} and {2} separately.
    update();
    EXPECT_EQ(TilesOf(*ours), TilesOf(*theirs));
    set(0, true);
    update();
    EXPECT_EQ(TilesOf(*ours), TilesOf(*theirs));
    EXPECT_EQ(ours->carveBuilds(), builds) << "every set of boxes here was built before";
    // The return value tells whether there was anything to do, and the previous update left no
    // change pending.
    EXPECT_FALSE(ours->UpdateCarves()) << "nothing waiting";
    Log::muteStderr = false;
}

TEST(NavMeshBake, DamagedOrForeignBytesAreRefused) {
    Log::muteStderr = true;
    const NavMeshBuildInput in = Walled();
    auto built = NavMesh::Build(in);
    ASSERT_TRUE(built);
    // The empty settings in the key are the defaults, the same ones Build uses when given none.
    const std::string bake = built->Bake(NavMeshBakeKey(in, {}));
    struct Row {
        const char* what;
        std::string bytes;
    };
    std::string flipped = bake;
    // Changes a single bit and leaves the length alone, so a size check cannot catch it; the
    // contents themselves have to be verified.
    flipped[bake.size() / 2] ^= 0x40;
    const Row rows[] = {
        {"empty", ""},
        {"another file", "{\"objects\": []}"},
        {"a byte flipped", flipped},
        {"cut short", bake.substr(0, bake.size() - 7)},
        {"trailing bytes", bake + "x"},
        {"header only", bake.substr(0, 24)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Fresh for each row, so that a reason left by the previous row cannot pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(NavMesh::Load(r.bytes, why));
        EXPECT_FALSE(why.empty());
    }
    // Four bytes cannot hold a 64-bit key, and the answer for such input is 0 rather than a read
    // past the end.
    EXPECT_EQ(NavMeshBakeKeyOf("VNAV"), 0u);
    Log::muteStderr = false;
}

TEST(NavMeshBake, TheKeyFollowsGeometryAndSettingsToAThousandthOfAUnit) {
    Engine eng;  // bake paths are under the engine's assets folder
    const NavMeshBuildInput in = Walled();
    const uint64_t key = NavMeshBakeKey(in, {});
    // Works on a copy and shifts only the turned block, whose x starts at 10.
    auto moved = [&](float dx) {
        NavMeshBuildInput m = in;
        m.obstacles[1].center.x += dx;
        return NavMeshBakeKey(m, {});
    };
    // 10.00001 is a different float from 10, but to a thousandth both are 10.000. The 0.01 shift
    // below gives 10.010 and must change the key.
    EXPECT_EQ(moved(1e-5f), key) << "float noise of another machine";
    EXPECT_NE(moved(0.01f), key);
    NavMeshBuildInput more = in;
    more.obstacles.push_back({.center = {-20, 1, -20}, .size = {2, 2, 2}});
    EXPECT_NE(NavMeshBakeKey(more, {}), key);
    NavMeshBuildInput turned = in;
    // Negating all four parts of a quaternion leaves the rotation it describes unchanged, so the
    // key may not depend on the sign.
    turned.obstacles[1].rotation = -turned.obstacles[1].rotation;  // the same turn
    EXPECT_EQ(NavMeshBakeKey(turned, {}), key);
    NavMeshBuildSettings wider;
    wider.agentRadius = 0.6f;
    EXPECT_NE(NavMeshBakeKey(in, wider), key);
    // A name that could lead out of the folder gives an empty path, as does an empty name;
    // letters, digits, underscore and hyphen are accepted.
    EXPECT_EQ(NavMeshBakePath("../x"), "");
    EXPECT_EQ(NavMeshBakePath(""), "");
    EXPECT_NE(NavMeshBakePath("Level_01-a"), "");
}

// A level's surface loads its bake; after a block moved the bake is stale: the level is built
// (the log says so once) and later loads of the same geometry take the remembered build.
TEST(NavMeshBake, AStaleBakeIsDetectedAndBuiltAroundOnce) {
    Log::muteStderr = true;
    TestDir dir;
    Engine engine;
    Application::SetDataPath(dir.path());
    Navigation::Install(engine);
    // Builds a level whose floor reaches 20 units each way and whose 4 by 4 block stands at
    // blockX, the one thing that varies. The caller destroys the level through the returned
    // surface's object before making the next.
    auto makeLevel = [](float blockX) {
        SceneObject* level = SceneObject::Create("BakeLevel");
        level->AddComponent<NavMeshSurface>();
        auto* floor = SceneObject::Create("Floor", &level->transform())->AddComponent<NavMeshFloor>();
        floor->center = {0, -0.5f, 0};
        floor->size = {40, 1, 40};
        auto* block = SceneObject::Create("Block", &level->transform())->AddComponent<NavMeshStaticObstacle>();
        block->transform().SetLocalPosition({blockX, 1, 0});
        block->size = {4, 2, 4};
        return level->GetComponent<NavMeshSurface>();
    };
    // Lives across all the loads below: the second row can be answered from memory only because
    // the first row's build was put here.
    NavBakeMemory memory;
    NavMeshSource source;
    {
        // Bake it as the command does.
        NavMeshSurface* s = makeLevel(0);
        const NavMeshBuildInput in = s->CollectInput();
        // Made from the same input and settings that are handed to the loader afterwards; any
        // difference would make the fresh bake count as stale.
        const uint64_t key = NavMeshBakeKey(in, s->BuildSettings());
        auto mesh = NavMesh::Build(in, s->BuildSettings());
        ASSERT_TRUE(mesh);
        // The temporary directory starts out empty, so the folder for bakes has to exist before
        // the file is written.
        std::filesystem::create_directories(dir.path() + "/navmesh");
        ASSERT_TRUE(WriteFileAtomic(NavMeshBakePath("BakeLevel"), mesh->Bake(key)));
        ASSERT_TRUE(LoadOrBuildNavMesh("BakeLevel", in, s->BuildSettings(), memory, source));
        EXPECT_EQ(source.kind, NavMeshSource::Baked);
        DestroyImmediate(&s->sceneObject());
    }
    struct Row {
        const char* what;
        float blockX;
        NavMeshSource::Kind kind;
        const char* why;
    };
    // The order matters. The first row finds a bake for x = 0 and builds for x = 5, the second
    // repeats x = 5 and gets that build back, still with the reason, and the third shows that the
    // bake file survived both.
    const Row rows[] = {
        {"the block moved: stale", 5, NavMeshSource::Built, "stale"},
        {"the next match: remembered", 5, NavMeshSource::Remembered, "stale"},
        {"moved back: the bake again", 0, NavMeshSource::Baked, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NavMeshSurface* s = makeLevel(r.blockX);
        NavMeshSource src;
        auto mesh = LoadOrBuildNavMesh("BakeLevel", s->CollectInput(), s->BuildSettings(), memory, src);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(src.kind, r.kind);
        if (r.kind != NavMeshSource::Baked) {
            EXPECT_EQ(src.why, r.why);
        }
        glm::vec3 p;
        // The block reaches 2 units from its centre, so a search of 0.3 there finds ground only if
        // the mesh belongs to another block position.
        EXPECT_FALSE(mesh->SamplePosition({r.blockX, 0, 0}, p, 0.3f)) << "the block stands where the level has it";
        DestroyImmediate(&s->sceneObject());
    }

    // Through the surface, as a level loads: a warning once, however often the level loads.
    LogCapture log;
    // x = 7 matches neither the bake nor any earlier row, so the first load has to find the bake
    // stale, while the next two repeat the same geometry and must stay quiet.
    for (int load = 0; load < 3; ++load) {
        NavMeshSurface* s = makeLevel(7);
        ASSERT_TRUE(s->navMesh());
        DestroyImmediate(&s->sceneObject());
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "bake stale"), 1);
    Application::SetDataPath("");
    Log::muteStderr = false;
}

}  // namespace
