#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include "engine/core/Log.h"
#include "engine/nav/CorridorFollower.h"
#include "engine/nav/NavBlockPool.h"

namespace engine {
namespace {

// Before anything of the nav library allocates: a block it frees must be one the pool handed out.
[[maybe_unused]] const bool navBlockPoolInUse = (UseNavBlockPool(), true);

constexpr int kLayersPerTile = 4;
// A follower's corridor runs from where it stands to its newest point: a few polygons, rarely a
// few dozen after a detour. Its searches span a stretch of chain, not the whole arena.
constexpr int kFollowerPath = 64;
constexpr int kFollowerNodes = 1024;
constexpr unsigned short kWalkFlag = 1;

// Tile layers are mostly runs of one height, one area and one connection set: run-length coding
// (the PackBits scheme) shrinks them several times over, in memory and in a bake. A control byte c
// below 128 is followed by c + 1 literal bytes; from 128 up, by one byte repeated c - 125 times.
struct RunLengthCompressor : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize + bufferSize / 128 + 1; }
    dtStatus compress(const unsigned char* in, const int n, unsigned char* out, const int maxOut, int* outSize) override {
        int o = 0;
        for (int i = 0; i < n;) {
            int run = 1;
            while (i + run < n && run < 130 && in[i + run] == in[i]) ++run;
            if (run >= 3) {
                if (o + 2 > maxOut) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
                out[o++] = (unsigned char)(run + 125);
                out[o++] = in[i];
                i += run;
                continue;
            }
            int lit = 0;  // up to the next run of three
            while (i + lit < n && lit < 128 &&
                   !(i + lit + 2 < n && in[i + lit] == in[i + lit + 1] && in[i + lit] == in[i + lit + 2]))
                ++lit;
            if (o + 1 + lit > maxOut) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            out[o++] = (unsigned char)(lit - 1);
            std::memcpy(out + o, in + i, size_t(lit));
            o += lit;
            i += lit;
        }
        *outSize = o;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* in, const int n, unsigned char* out, const int maxOut, int* outSize) override {
        int o = 0;
        for (int i = 0; i < n;) {
            const int c = in[i++];
            if (c < 128) {
                if (i + c + 1 > n || o + c + 1 > maxOut) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
                std::memcpy(out + o, in + i, size_t(c + 1));
                i += c + 1;
                o += c + 1;
            } else {
                if (i >= n || o + c - 125 > maxOut) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
                std::memset(out + o, in[i++], size_t(c - 125));
                o += c - 125;
            }
        }
        *outSize = o;
        return DT_SUCCESS;
    }
};

// Detour links a polygon edge on a tile seam to at most four polygons across it: a long seam edge
// facing a row of small polygons is linked for part of its length only, and a mover crossing the
// rest meets a wall that is not there. Walkable ground is therefore painted in square patches of two
// alternating area ids, aligned to the world grid: polygons never cross a patch border, so seam edges
// on both sides break at the same places and each faces only the few polygons of one patch.
constexpr int kPatchCells = 32;
constexpr unsigned char kPatchAreas[2] = {DT_TILECACHE_WALKABLE_AREA, DT_TILECACHE_WALKABLE_AREA - 1};

void PaintPatches(rcCompactHeightfield& chf, int cellX0, int cellZ0) {
    for (int z = 0; z < chf.height; ++z)
        for (int x = 0; x < chf.width; ++x) {
            // Cells left of or below the grid's origin (the tile border) floor to negative patches.
            const int px = (cellX0 + x + kPatchCells * 64) / kPatchCells, pz = (cellZ0 + z + kPatchCells * 64) / kPatchCells;
            const unsigned char area = kPatchAreas[(px + pz) & 1];
            const rcCompactCell& c = chf.cells[x + z * chf.width];
            for (unsigned i = c.index, n = c.index + c.count; i < n; ++i)
                if (chf.areas[i] != RC_NULL_AREA) chf.areas[i] = area;
        }
}

struct WalkableFlags : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) polyFlags[i] = polyAreas[i] != DT_TILECACHE_NULL_AREA ? kWalkFlag : 0;
    }
};

// The ground plan of a solid box (its convex outline, y ignored) and its height range. Recast sees
// only a box's faces: the floor under a box taller than an agent keeps its headroom, so every cell
// inside the plan is cleared explicitly.
struct Solid {
    std::vector<float> outline;  // (x, y, z) per corner
    float yMin = 0, yMax = 0;
};

struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<Solid> solids;
    float bmin[3], bmax[3];
};

// Convex hull of the box's eight corners seen from above (monotone chain).
Solid SolidOf(const NavBox& box) {
    glm::vec3 h = glm::abs(box.size) * 0.5f;
    std::vector<glm::vec3> c;
    Solid s{{}, 1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        glm::vec3 p = box.center + box.rotation * glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        s.yMin = std::min(s.yMin, p.y);
        s.yMax = std::max(s.yMax, p.y);
        c.push_back(p);
    }
    std::sort(c.begin(), c.end(), [](const glm::vec3& a, const glm::vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    auto cross = [](const glm::vec3& o, const glm::vec3& a, const glm::vec3& b) {
        return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
    };
    std::vector<glm::vec3> hull(16);
    size_t k = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], c[i]) <= 0) --k;
        hull[k++] = c[i];
    }
    for (size_t i = c.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], c[i]) <= 0) --k;
        hull[k++] = c[i];
    }
    for (size_t i = 0; i + 1 < k; ++i) s.outline.insert(s.outline.end(), {hull[i].x, 0.0f, hull[i].z});
    return s;
}

// Appends 8 corners and 12 triangles, grows the bounds, and marks up-facing triangles when the box
// is a floor. Indices are offset by the vertices already present.
void AddBox(Geometry& g, const NavBox& box, bool walkable, float slope) {
    int base = int(g.verts.size() / 3);
    // A negative size, as from a mirrored scale, would swap corners and turn the top face's
    // winding downwards.
    glm::vec3 h = glm::abs(box.size) * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the sign on one axis: i = 6 (binary 110) gives -x, +y, +z.
        glm::vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        glm::vec3 p = box.center + box.rotation * local;
        for (int k = 0; k < 3; ++k) {
            g.verts.push_back(p[k]);
            g.bmin[k] = std::min(g.bmin[k], p[k]);
            g.bmax[k] = std::max(g.bmax[k], p[k]);
        }
    }
    // Faces wound so that Recast sees the top (+y) as facing up.
    static const int faces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 2, 3}, {0, 3, 1},
                                     {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    size_t firstTri = g.tris.size() / 3;
    for (auto& f : faces)
        for (int k = 0; k < 3; ++k) g.tris.push_back(base + f[k]);
    // New triangles start as unwalkable. Obstacles stay so, yet are still rasterised as solid.
    g.areas.resize(g.tris.size() / 3, RC_NULL_AREA);
    // Only this box's 12 triangles are tested. At 45 degrees a normal needs y above about 0.707,
    // so an upright box passes with its two top triangles only.
    if (walkable)
        rcMarkWalkableTriangles(nullptr, slope, g.verts.data(), int(g.verts.size() / 3), g.tris.data() + firstTri * 3, 12,
                                g.areas.data() + firstTri);
}

// Walkable polygons grouped into pieces joined by links: piece index per polygon (-1 when not
// walkable), polygons numbered tile by tile. Returns the area of each piece.
std::vector<float> LabelPieces(const dtNavMesh& nav, std::vector<int>& pieceOf, std::vector<int>& firstOfTile) {
    firstOfTile.assign(size_t(nav.getMaxTiles()), 0);
    int total = 0;
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        firstOfTile[size_t(i)] = total;
        if (const dtMeshTile* t = nav.getTile(i); t->header) total += t->header->polyCount;
    }
    pieceOf.assign(size_t(total), -1);
    std::vector<float> areas;
    std::vector<dtPolyRef> open;
    for (int i = 0; i < nav.getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav.getTile(i);
        if (!tile->header) continue;
        for (int j = 0; j < tile->header->polyCount; ++j) {
            const dtPoly& seed = tile->polys[j];
            if (pieceOf[size_t(firstOfTile[size_t(i)] + j)] >= 0 || !(seed.flags & kWalkFlag) ||
                seed.getType() != DT_POLYTYPE_GROUND)
                continue;
            const int piece = int(areas.size());
            areas.push_back(0);
            pieceOf[size_t(firstOfTile[size_t(i)] + j)] = piece;
            open.assign(1, nav.getPolyRefBase(tile) | dtPolyRef(j));
            while (!open.empty()) {
                const dtMeshTile* t = nullptr;
                const dtPoly* poly = nullptr;
                nav.getTileAndPolyByRefUnsafe(open.back(), &t, &poly);
                open.pop_back();
                for (int k = 2; k < poly->vertCount; ++k)
                    areas[size_t(piece)] += std::fabs(dtTriArea2D(&t->verts[poly->verts[0] * 3], &t->verts[poly->verts[k - 1] * 3],
                                                                  &t->verts[poly->verts[k] * 3]));
                for (unsigned l = poly->firstLink; l != DT_NULL_LINK; l = t->links[l].next) {
                    const dtPolyRef ref = t->links[l].ref;
                    const dtMeshTile* nt = nullptr;
                    const dtPoly* np = nullptr;
                    if (!ref || dtStatusFailed(nav.getTileAndPolyByRef(ref, &nt, &np))) continue;
                    int& label = pieceOf[size_t(firstOfTile[size_t(nt - nav.getTile(0))] + int(np - nt->polys))];
                    if (label >= 0 || !(np->flags & kWalkFlag)) continue;
                    label = piece;
                    open.push_back(ref);
                }
            }
        }
    }
    return areas;
}

// Ground no agent can reach from the main floor (a pocket walled in by obstacles) is switched off,
// so no target or spawn point snaps onto it. Returns the number of polygons switched off.
int KeepLargestPiece(dtNavMesh& nav) {
    std::vector<int> pieceOf, first;
    std::vector<float> areas = LabelPieces(nav, pieceOf, first);
    if (areas.size() < 2) return 0;
    const int keep = int(std::max_element(areas.begin(), areas.end()) - areas.begin());
    int pruned = 0;
    const dtNavMesh& read = nav;
    for (int i = 0; i < read.getMaxTiles(); ++i) {
        const dtMeshTile* tile = read.getTile(i);
        if (!tile->header) continue;
        for (int j = 0; j < tile->header->polyCount; ++j) {
            const int label = pieceOf[size_t(first[size_t(i)] + j)];
            if (label < 0 || label == keep) continue;
            nav.setPolyFlags(nav.getPolyRefBase(tile) | dtPolyRef(j), 0);
            ++pruned;
        }
    }
    return pruned;
}

}  // namespace

struct NavMesh::Processors {
    dtTileCacheAlloc alloc;
    RunLengthCompressor compressor;
    WalkableFlags flags;
};

// Each tile's kept builds, by its place (x, y, layer) in the tile cache. Meshes of one bake hold the
// same layers there, so a level loaded again shares its earlier meshes' builds. Fixed-size records,
// so that a toggling obstacle allocates nothing once its sets were seen (kept tile bytes live in
// Detour's allocator, as the tile data does).
struct NavCarveBuilds {
    static constexpr int kKeptPerTile = 8;  // a moving obstacle makes a new set each time
    static constexpr int kKeyBoxes = 8;     // a tile under more boxes than this is rebuilt each time
    struct Kept {
        int boxes = -1;                 // boxes in the key; -1: unused
        float key[kKeyBoxes * 8];       // their shapes, sorted
        unsigned char* data = nullptr;  // the nav tile; null when nothing walkable is left
        int size = 0;
    };
    struct Tile {
        int tx, ty, layer;
        Kept kept[kKeptPerTile];
        int next = 0;  // the slot a new set takes, round the ring
    };
    std::vector<Tile> tiles;

    NavCarveBuilds() { tiles.reserve(16); }
    ~NavCarveBuilds() {
        for (Tile& t : tiles)
            for (Kept& k : t.kept) dtFree(k.data);
    }
    NavCarveBuilds(const NavCarveBuilds&) = delete;
    NavCarveBuilds& operator=(const NavCarveBuilds&) = delete;
    Tile& At(const dtTileCacheLayerHeader& h) {
        for (Tile& tile : tiles)
            if (tile.tx == h.tx && tile.ty == h.ty && tile.layer == h.tlayer) return tile;
        Tile& tile = tiles.emplace_back();
        tile.tx = h.tx;
        tile.ty = h.ty;
        tile.layer = h.tlayer;
        return tile;
    }
};

std::shared_ptr<NavCarveBuilds> NewNavCarveBuilds() { return std::make_shared<NavCarveBuilds>(); }

// The carved boxes and the tiles waiting for a build.
struct NavMesh::Carving {
    static constexpr int kMaxTouched = 64;
    struct Box {
        uint32_t id;
        float shape[8];  // centre, half extents, the rotation terms the area marking takes
        dtCompressedTileRef touched[kMaxTouched];
        int ntouched;
    };
    std::vector<Box> boxes;  // in the order they were carved
    uint32_t nextId = 1;
    std::vector<dtCompressedTileRef> pending;
    std::shared_ptr<NavCarveBuilds> kept = NewNavCarveBuilds();
    std::vector<const float*> over;  // scratch: the boxes over the tile being set
    int builds = 0, reuses = 0;

    void Touch(const Box& b) {
        for (int i = 0; i < b.ntouched; ++i)
            if (std::find(pending.begin(), pending.end(), b.touched[i]) == pending.end()) pending.push_back(b.touched[i]);
    }
};

// Defined here because the header only forward-declares the types its unique_ptr members own.
NavMesh::NavMesh() = default;

// Crowd and query go before the mesh they point into, and procs_ is still alive while the tile
// cache is freed. The free functions accept null, so a partly built mesh can be destroyed too.
NavMesh::~NavMesh() {
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    dtFreeTileCache(cache_);
    dtFreeNavMesh(nav_);
}

std::unique_ptr<NavMesh> NavMesh::Build(const NavMeshBuildInput& input, const NavMeshBuildSettings& s) {
    auto started = std::chrono::steady_clock::now();
    if (input.floors.empty()) {
        Log::Error("NavMesh: no floor to build on");
        return nullptr;
    }
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || s.tileSize < 8) {
        Log::Error("NavMesh: cellSize and cellHeight must be positive and tileSize at least 8");
        return nullptr;
    }
    Geometry g;
    for (int k = 0; k < 3; ++k) {
        g.bmin[k] = 1e30f;
        g.bmax[k] = -1e30f;
    }
    for (const NavBox& b : input.floors) AddBox(g, b, true, s.agentMaxSlope);
    for (const NavBox& b : input.obstacles) {
        AddBox(g, b, false, s.agentMaxSlope);
        g.solids.push_back(SolidOf(b));
    }
    g.bmax[1] += s.agentHeight;  // headroom above the highest floor

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    rcVcopy(cfg.bmin, g.bmin);
    rcVcopy(cfg.bmax, g.bmax);
    int gw = 0, gh = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
    const int tw = (gw + s.tileSize - 1) / s.tileSize;
    const int th = (gh + s.tileSize - 1) / s.tileSize;

    dtTileCacheParams tcp{};
    rcVcopy(tcp.orig, cfg.bmin);
    tcp.cs = cfg.cs;
    tcp.ch = cfg.ch;
    tcp.width = s.tileSize;
    tcp.height = s.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentMaxClimb;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    tcp.maxTiles = tw * th * kLayersPerTile;
    tcp.maxObstacles = std::max(1, s.maxObstacles);
    // 32-bit poly refs: tile and poly bits share 22 bits, the rest is the salt.
    int tileBits = 1;
    while ((1 << tileBits) < tw * th * kLayersPerTile) ++tileBits;
    if (tileBits > 14) {
        Log::Error("NavMesh: too many tiles (" + std::to_string(tw * th) + "); raise cellSize or tileSize");
        return nullptr;
    }
    dtNavMeshParams np{};
    rcVcopy(np.orig, cfg.bmin);
    np.tileWidth = float(s.tileSize) * cfg.cs;
    np.tileHeight = float(s.tileSize) * cfg.cs;
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << (22 - tileBits);
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    if (!mesh->Init(s, tcp, np)) return nullptr;

    rcContext ctx(false);
    const int ntris = int(g.tris.size() / 3);
    const int nverts = int(g.verts.size() / 3);
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            float tbmin[3], tbmax[3];
            tbmin[0] = cfg.bmin[0] + float(tx * s.tileSize - cfg.borderSize) * cfg.cs;
            tbmin[1] = cfg.bmin[1];
            tbmin[2] = cfg.bmin[2] + float(ty * s.tileSize - cfg.borderSize) * cfg.cs;
            tbmax[0] = cfg.bmin[0] + float((tx + 1) * s.tileSize + cfg.borderSize) * cfg.cs;
            tbmax[1] = cfg.bmax[1];
            tbmax[2] = cfg.bmin[2] + float((ty + 1) * s.tileSize + cfg.borderSize) * cfg.cs;

            rcHeightfield* hf = rcAllocHeightfield();
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
            bool ok = rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, tbmin, tbmax, cfg.cs, cfg.ch) &&
                      rcRasterizeTriangles(&ctx, g.verts.data(), nverts, g.tris.data(), g.areas.data(), ntris, *hf,
                                           cfg.walkableClimb);
            if (ok) {
                rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
                rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
                rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
                ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
                // Before erosion, so agents keep their radius from the solid's outline too. The top
                // reaches a cell above the box: its upper face's span rounds up.
                for (const Solid& solid : g.solids)
                    if (ok && solid.outline.size() >= 9)
                        rcMarkConvexPolyArea(&ctx, solid.outline.data(), int(solid.outline.size() / 3), solid.yMin - cfg.ch,
                                             solid.yMax + cfg.ch, RC_NULL_AREA, *chf);
                ok = ok && rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
                if (ok) PaintPatches(*chf, tx * s.tileSize - cfg.borderSize, ty * s.tileSize - cfg.borderSize);
                ok = ok && rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset);
            }
            for (int i = 0; ok && i < std::min(lset->nlayers, kLayersPerTile); ++i) {
                const rcHeightfieldLayer& layer = lset->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                header.ty = ty;
                header.tlayer = i;
                dtVcopy(header.bmin, layer.bmin);
                dtVcopy(header.bmax, layer.bmax);
                header.width = (unsigned char)layer.width;
                header.height = (unsigned char)layer.height;
                header.minx = (unsigned char)layer.minx;
                header.maxx = (unsigned char)layer.maxx;
                header.miny = (unsigned char)layer.miny;
                header.maxy = (unsigned char)layer.maxy;
                header.hmin = (unsigned short)layer.hmin;
                header.hmax = (unsigned short)layer.hmax;
                unsigned char* data = nullptr;
                int size = 0;
                if (dtStatusFailed(dtBuildTileCacheLayer(&mesh->procs_->compressor, &header, layer.heights, layer.areas,
                                                         layer.cons, &data, &size))) {
                    dtFree(data);
                    ok = false;
                    continue;
                }
                if (dtStatusFailed(mesh->cache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                    dtFree(data);
                    ok = false;
                }
            }
            rcFreeHeightfieldLayerSet(lset);
            rcFreeCompactHeightfield(chf);
            rcFreeHeightField(hf);
            if (!ok) {
                Log::Error("NavMesh: building tile " + std::to_string(tx) + "," + std::to_string(ty) + " failed");
                return nullptr;
            }
        }
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) mesh->cache_->buildNavMeshTilesAt(tx, ty, mesh->nav_);
    mesh->pruned_ = KeepLargestPiece(*mesh->nav_);
    if (mesh->pruned_ > 0)
        Log::Warning("NavMesh: " + std::to_string(mesh->pruned_) +
                     " polygons walled off from the main floor were switched off (a pocket no agent can reach)");
    if (!mesh->Finish()) return nullptr;
    mesh->buildMs_ = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
    return mesh;
}

// The tile cache and the nav mesh, empty; the parameters come from a build or a bake.
bool NavMesh::Init(const NavMeshBuildSettings& s, const dtTileCacheParams& tcp, const dtNavMeshParams& np) {
    settings_ = s;
    procs_ = std::make_unique<Processors>();
    carving_ = std::make_unique<Carving>();
    // Room for a level's toggling obstacles, so that their carves allocate nothing during a match.
    carving_->boxes.reserve(32);
    carving_->pending.reserve(64);
    carving_->over.reserve(32);
    filter_ = std::make_unique<dtQueryFilter>();
    filter_->setIncludeFlags(kWalkFlag);
    cache_ = dtAllocTileCache();
    if (!cache_ || dtStatusFailed(cache_->init(&tcp, &procs_->alloc, &procs_->compressor, &procs_->flags))) {
        Log::Error("NavMesh: tile cache refused its parameters");
        return false;
    }
    nav_ = dtAllocNavMesh();
    if (!nav_ || dtStatusFailed(nav_->init(&np))) {
        Log::Error("NavMesh: Detour refused the mesh parameters");
        return false;
    }
    return true;
}

// What agents need once the tiles are in: queries, the crowd, the corridor followers.
bool NavMesh::Finish() {
    const NavMeshBuildSettings& s = settings_;
    query_ = dtAllocNavMeshQuery();
    crowd_ = dtAllocCrowd();
    followers_ = std::make_unique<CorridorFollower>();
    if (!query_ || !crowd_ || dtStatusFailed(query_->init(nav_, 4096)) ||
        !crowd_->init(std::max(1, s.maxCrowdAgents), s.maxCrowdAgentRadius, nav_) ||
        !followers_->init(s.maxFollowers, kFollowerPath, kFollowerNodes, nav_, *filter_)) {
        Log::Error("NavMesh: query or crowd could not be created");
        return false;
    }
    crowd_->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    // Avoidance presets Low..High in slots 0..3 (the ObstacleAvoidance enum minus one).
    const unsigned char presets[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(i);
        p.velBias = 0.5f;
        p.adaptiveDivs = presets[i][0];
        p.adaptiveRings = presets[i][1];
        p.adaptiveDepth = presets[i][2];
        crowd_->setObstacleAvoidanceParams(i, &p);
    }
    // A carve build of a box set not met yet, and the bytes kept of it, take their memory from here:
    // a build holds dozens of small blocks at once (about 4.5 MB in all, topped up per level).
    ReserveNavBlocks(8, size_t(64) << 10, size_t(256) << 10);
    return true;
}

uint32_t NavMesh::AddCarve(const glm::vec3& center, const glm::vec3& halfExtents, float yaw) {
    Carving& c = *carving_;
    if (int(c.boxes.size()) >= cache_->getParams()->maxObstacles) return 0;
    // The tile cache's own box obstacle: its rotation terms and its bounds.
    dtTileCacheObstacle ob{};
    ob.type = DT_OBSTACLE_ORIENTED_BOX;
    dtVcopy(ob.orientedBox.center, &center.x);
    dtVcopy(ob.orientedBox.halfExtents, &halfExtents.x);
    const float coshalf = cosf(0.5f * yaw);
    const float sinhalf = sinf(-0.5f * yaw);
    ob.orientedBox.rotAux[0] = coshalf * sinhalf;
    ob.orientedBox.rotAux[1] = coshalf * coshalf - 0.5f;
    float bmin[3], bmax[3];
    cache_->getObstacleBounds(&ob, bmin, bmax);
    Carving::Box& b = c.boxes.emplace_back();
    b.id = c.nextId++;
    if (c.nextId == 0) c.nextId = 1;
    std::memcpy(b.shape, ob.orientedBox.center, sizeof(float) * 3);
    std::memcpy(b.shape + 3, ob.orientedBox.halfExtents, sizeof(float) * 3);
    std::memcpy(b.shape + 6, ob.orientedBox.rotAux, sizeof(float) * 2);
    b.ntouched = 0;
    cache_->queryTiles(bmin, bmax, b.touched, &b.ntouched, Carving::kMaxTouched);
    for (int i = 0; i < b.ntouched; ++i)
        if (const dtCompressedTile* t = cache_->getTileByRef(b.touched[i]); t && t->header) c.kept->At(*t->header);
    c.Touch(b);
    return b.id;
}

void NavMesh::RemoveCarve(uint32_t id) {
    Carving& c = *carving_;
    auto it = std::find_if(c.boxes.begin(), c.boxes.end(), [&](const Carving::Box& b) { return b.id == id; });
    if (it == c.boxes.end()) return;
    c.Touch(*it);
    c.boxes.erase(it);
}

bool NavMesh::UpdateCarves() {
    Carving& c = *carving_;
    if (c.pending.empty()) return false;
    for (dtCompressedTileRef t : c.pending) SetTile(t);
    c.pending.clear();
    return true;
}

void NavMesh::ShareCarveBuilds(std::shared_ptr<NavCarveBuilds> builds) {
    if (builds) carving_->kept = std::move(builds);
}

int NavMesh::carveBuilds() const { return carving_->builds; }
int NavMesh::carveReuses() const { return carving_->reuses; }

// One tile with the boxes now over it: a kept build of the same set, or the tile cache's build of
// a layer (decompress, mark the boxes, regions, contours, polygons, tile data), step for step.
void NavMesh::SetTile(uint32_t tileRef) {
    Carving& c = *carving_;
    const dtCompressedTile* tile = cache_->getTileByRef(tileRef);
    if (!tile || !tile->header) return;
    std::vector<const float*>& over = c.over;
    over.clear();
    for (const Carving::Box& b : c.boxes)
        if (std::find(b.touched, b.touched + b.ntouched, tileRef) != b.touched + b.ntouched) over.push_back(b.shape);
    std::sort(over.begin(), over.end(), [](const float* a, const float* b) { return std::memcmp(a, b, sizeof(float) * 8) < 0; });
    const dtTileCacheLayerHeader& h = *tile->header;
    NavCarveBuilds::Tile& kept = c.kept->At(h);
    const int nboxes = int(over.size());
    auto sameSet = [&](const NavCarveBuilds::Kept& k) {
        if (k.boxes != nboxes) return false;
        for (int i = 0; i < nboxes; ++i)
            if (std::memcmp(k.key + i * 8, over[size_t(i)], sizeof(float) * 8) != 0) return false;
        return true;
    };
    const NavCarveBuilds::Kept* same = nullptr;
    if (nboxes <= NavCarveBuilds::kKeyBoxes)
        for (const NavCarveBuilds::Kept& k : kept.kept)
            if (sameSet(k)) same = &k;
    if (same) {
        ++c.reuses;
        nav_->removeTile(nav_->getTileRefAt(h.tx, h.ty, h.tlayer), nullptr, nullptr);
        if (!same->data) return;
        auto* data = static_cast<unsigned char*>(dtAlloc(same->size, DT_ALLOC_PERM));
        if (!data) return;
        std::memcpy(data, same->data, size_t(same->size));
        if (dtStatusFailed(nav_->addTile(data, same->size, DT_TILE_FREE_DATA, 0, nullptr))) dtFree(data);
        return;
    }

    const dtTileCacheParams& tp = *cache_->getParams();
    dtTileCacheAlloc& alloc = procs_->alloc;
    alloc.reset();
    const int walkableClimbVx = int(tp.walkableClimb / tp.ch);
    dtTileCacheLayer* layer = nullptr;
    dtTileCacheContourSet* lcset = nullptr;
    dtTileCachePolyMesh* lmesh = nullptr;
    struct Free {
        dtTileCacheAlloc& a;
        dtTileCacheLayer*& l;
        dtTileCacheContourSet*& c;
        dtTileCachePolyMesh*& m;
        ~Free() {
            dtFreeTileCacheLayer(&a, l);
            dtFreeTileCacheContourSet(&a, c);
            dtFreeTileCachePolyMesh(&a, m);
        }
    } freeAll{alloc, layer, lcset, lmesh};
    if (dtStatusFailed(dtDecompressTileCacheLayer(&alloc, &procs_->compressor, tile->data, tile->dataSize, &layer))) return;
    for (const float* shape : over) dtMarkBoxArea(*layer, h.bmin, tp.cs, tp.ch, shape, shape + 3, shape + 6, 0);
    if (dtStatusFailed(dtBuildTileCacheRegions(&alloc, *layer, walkableClimbVx))) return;
    lcset = dtAllocTileCacheContourSet(&alloc);
    if (!lcset || dtStatusFailed(dtBuildTileCacheContours(&alloc, *layer, walkableClimbVx, tp.maxSimplificationError, *lcset)))
        return;
    lmesh = dtAllocTileCachePolyMesh(&alloc);
    if (!lmesh || dtStatusFailed(dtBuildTileCachePolyMesh(&alloc, *lcset, *lmesh))) return;
    ++c.builds;
    // The set is kept in the ring's next slot (its old bytes go), unless too many boxes are over the tile.
    NavCarveBuilds::Kept* k = nullptr;
    if (nboxes <= NavCarveBuilds::kKeyBoxes) {
        k = &kept.kept[kept.next];
        kept.next = (kept.next + 1) % NavCarveBuilds::kKeptPerTile;
        dtFree(k->data);
        k->data = nullptr;
        k->size = 0;
        k->boxes = nboxes;
        for (int i = 0; i < nboxes; ++i) std::memcpy(k->key + i * 8, over[size_t(i)], sizeof(float) * 8);
    }
    if (!lmesh->npolys) {
        nav_->removeTile(nav_->getTileRefAt(h.tx, h.ty, h.tlayer), nullptr, nullptr);
        return;
    }
    dtNavMeshCreateParams params{};
    params.verts = lmesh->verts;
    params.vertCount = lmesh->nverts;
    params.polys = lmesh->polys;
    params.polyAreas = lmesh->areas;
    params.polyFlags = lmesh->flags;
    params.polyCount = lmesh->npolys;
    params.nvp = DT_VERTS_PER_POLYGON;
    params.walkableHeight = tp.walkableHeight;
    params.walkableRadius = tp.walkableRadius;
    params.walkableClimb = tp.walkableClimb;
    params.tileX = h.tx;
    params.tileY = h.ty;
    params.tileLayer = h.tlayer;
    params.cs = tp.cs;
    params.ch = tp.ch;
    params.buildBvTree = false;
    dtVcopy(params.bmin, h.bmin);
    dtVcopy(params.bmax, h.bmax);
    procs_->flags.process(&params, lmesh->areas, lmesh->flags);
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        if (k) k->boxes = -1;
        return;
    }
    if (k) {
        k->data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (k->data) {
            std::memcpy(k->data, data, size_t(size));
            k->size = size;
        } else {
            k->boxes = -1;
        }
    }
    nav_->removeTile(nav_->getTileRefAt(h.tx, h.ty, h.tlayer), nullptr, nullptr);
    if (dtStatusFailed(nav_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) dtFree(data);
}

// Searches a box, then checks the straight-line distance, because a box corner lies farther out:
// for 2 units, about 3.46. A negative or NaN distance gives false, and onMesh is written only on
// success.
bool NavMesh::SamplePosition(const glm::vec3& p, glm::vec3& onMesh, float maxDistance) const {
    if (!query_ || !(maxDistance >= 0)) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float pt[3];
    // A search that finds nothing still reports success, with a zero reference.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, ext, filter_.get(), &ref, pt)) || !ref) return false;
    glm::vec3 q(pt[0], pt[1], pt[2]);
    if (glm::length(q - p) > maxDistance) return false;
    onMesh = q;
    return true;
}

int NavMesh::pieceCount() const {
    std::vector<int> pieceOf, first;
    return int(LabelPieces(*nav_, pieceOf, first).size());
}

// Counts occupied slots, so a grid column with several layers counts once per layer.
int NavMesh::tileCount() const {
    int n = 0;
    const dtNavMesh* nav = nav_;
    for (int i = 0; i < nav->getMaxTiles(); ++i)
        if (nav->getTile(i)->header) ++n;
    return n;
}

int NavMesh::polyCount() const {
    int n = 0;
    const dtNavMesh* nav = nav_;
    for (int i = 0; i < nav->getMaxTiles(); ++i)
        if (const dtMeshTile* t = nav->getTile(i); t->header) n += t->header->polyCount;
    return n;
}

}  // namespace engine
