#pragma once
// A tiled navigation mesh built by Recast, carved at run time through DetourTileCache.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;
class dtCrowd;
class dtQueryFilter;
struct dtTileCacheParams;
struct dtNavMeshParams;

namespace engine {

class CorridorFollower;
// Tile builds kept for carves, shared by the meshes of one bake (NavBakeMemory keeps them).
struct NavCarveBuilds;
std::shared_ptr<NavCarveBuilds> NewNavCarveBuilds();

struct NavMeshBuildSettings {
    float cellSize = 0.5f;    // horizontal voxel; 0.5 builds a 200x200 arena in a few ms
    float cellHeight = 0.2f;
    float agentRadius = 0.5f;  // walls and obstacles are eroded by this much
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.6f;
    float agentMaxSlope = 45;  // degrees
    int tileSize = 48;         // cells per tile edge
    int maxObstacles = 256;    // carving obstacles alive at once
    int maxCrowdAgents = 1024;
    float maxCrowdAgentRadius = 2;
    int maxFollowers = 2048;   // corridor followers (light movers) at once
    bool operator==(const NavMeshBuildSettings&) const = default;
};

// An oriented box (rotation about y only is honoured for carving obstacles).
struct NavBox {
    glm::vec3 center{0};
    glm::vec3 size{1};
    glm::quat rotation{1, 0, 0, 0};
};

// Walkable floors (their upward faces) and solid obstacles (never walkable) in world space.
struct NavMeshBuildInput {
    std::vector<NavBox> floors;
    std::vector<NavBox> obstacles;
};

class NavMesh {
public:
    // Raised whenever the build (or the data it makes) changes: bakes of another version are stale.
    static constexpr uint32_t kBuildVersion = 1;

    ~NavMesh();

    // Runs Recast over the boxes; null (and an error logged) when there is nothing walkable or
    // Detour refuses the parameters.
    static std::unique_ptr<NavMesh> Build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings = {});
    // The mesh as a bake (NavMeshBake.h): its tile layers and tiles, the settings, and the key of
    // the geometry it was built from.
    std::string Bake(uint64_t key) const;
    // A mesh from a bake, without Recast; null with the reason when the bytes are not a sound bake.
    // The caller compares the bake's key with its own first (NavMeshBakeKeyOf).
    static std::unique_ptr<NavMesh> Load(const std::string& bake, std::string& why);

    // Boxes carved out of the tiles their bounds touch, rotated about y only. A tile keeps what it
    // was built as for each set of boxes over it: an obstacle that switches off and on again gets
    // its tiles' earlier builds swapped back in (the bytes a rebuild would make) instead of a rebuild.
    // AddCarve gives 0 when maxObstacles boxes are carved already.
    uint32_t AddCarve(const glm::vec3& center, const glm::vec3& halfExtents, float yaw);
    void RemoveCarve(uint32_t id);
    // Brings the tiles that carves added or removed since the last call up to date, in the order
    // the carves came; false when nothing was waiting.
    bool UpdateCarves();
    // Takes its kept builds from (and adds them to) builds: those of earlier meshes of the same bake.
    void ShareCarveBuilds(std::shared_ptr<NavCarveBuilds> builds);
    // Tile builds UpdateCarves made and builds it swapped back in, since the mesh was made.
    int carveBuilds() const;
    int carveReuses() const;

    // The nearest point on the mesh within maxDistance (horizontally and vertically); false when none.
    bool SamplePosition(const glm::vec3& p, glm::vec3& onMesh, float maxDistance) const;

    const NavMeshBuildSettings& settings() const { return settings_; }
    // How long Build or Load took.
    float buildMilliseconds() const { return buildMs_; }
    int tileCount() const;
    int polyCount() const;
    // Walkable pieces: sets of polygons joined by links (one on a sound level).
    int pieceCount() const;
    // Polygons the build switched off because no agent could reach them from the largest piece.
    int prunedPolyCount() const { return pruned_; }

    // Detour objects, for the engine's nav code and benchmarks.
    dtNavMesh* navMesh() const { return nav_; }
    dtNavMeshQuery* query() const { return query_; }
    dtTileCache* tileCache() const { return cache_; }
    dtCrowd* crowd() const { return crowd_; }
    CorridorFollower* followers() const { return followers_.get(); }
    const dtQueryFilter& filter() const { return *filter_; }

private:
    NavMesh();
    bool Init(const NavMeshBuildSettings& s, const dtTileCacheParams& tcp, const dtNavMeshParams& np);
    bool Finish();
    struct Processors;
    struct Carving;
    void SetTile(uint32_t tileRef);
    NavMeshBuildSettings settings_;
    dtNavMesh* nav_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtTileCache* cache_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    std::unique_ptr<CorridorFollower> followers_;
    std::unique_ptr<dtQueryFilter> filter_;
    std::unique_ptr<Processors> procs_;
    std::unique_ptr<Carving> carving_;
    float buildMs_ = 0;
    int pruned_ = 0;
};

}  // namespace engine
