/*
 * Turns a nav mesh into bytes and back, and decides whether such bytes can stand in for a build.
 * LoadOrBuildNavMesh hashes input and settings to a key, then tries the bake file, the bakes kept
 * in NavBakeMemory and last a fresh build, whose bake it keeps. Bake and Load mirror each other
 * field by field, so a change of order in one needs the same in the other and a new kFormat, or
 * older files would be misread.
 */
#include "engine/nav/NavMeshBake.h"

#include <algorithm>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include "engine/io/Application.h"

namespace engine {
namespace {

constexpr char kMagic[4] = {'V', 'N', 'A', 'V'};
constexpr uint32_t kFormat = 1;
// Magic, format, key and checksum: 24 bytes, with the key at offset 8 and the checksum at 16,
// where NavMeshBakeKeyOf and Load read them.
constexpr size_t kHeaderBytes = 4 + 4 + 8 + 8;
// 16 MiB for a single layer or tile; LoadOrBuild passes four times this to ReadFile for a whole
// bake.
constexpr uint32_t kMaxBlob = 16u << 20;

// Takes in one byte at a time and wraps at 64 bits, so the order of the data matters. It serves
// both the key and the checksum.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Add(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of v, so T must have no padding, whose content is unspecified; the
    // width of T is part of the result too.
    template <class T>
    void Put(const T& v) {
        Add(&v, sizeof v);
    }
    // To a fixed step, so the last bits of a float computed on another machine do not matter.
    void Quantised(float v, float steps) { Put(std::isfinite(v) ? int64_t(std::llround(double(v) * steps)) : INT64_MIN); }
};

void AddBox(Fnv& f, const NavBox& b) {
    // At 1024 steps to the unit a centre of 1.5 hashes as 1536. A value that is not finite hashes
    // as INT64_MIN, as llround has no defined result for it.
    for (int k = 0; k < 3; ++k) f.Quantised(b.center[k], 1024);
    for (int k = 0; k < 3; ++k) f.Quantised(b.size[k], 1024);
    const float sign = b.rotation.w < 0 ? -1.0f : 1.0f;  // q and -q turn alike
    for (int k = 0; k < 4; ++k) f.Quantised(sign * b.rotation[k], 1 << 16);
}

// Settings go in bit for bit, unlike the boxes: the smallest change of a float gives another key.
// A setting left out here could change without making a bake stale.
void AddSettings(Fnv& f, const NavMeshBuildSettings& s) {
    f.Put(s.cellSize), f.Put(s.cellHeight), f.Put(s.agentRadius), f.Put(s.agentHeight), f.Put(s.agentMaxClimb);
    f.Put(s.agentMaxSlope), f.Put(s.tileSize), f.Put(s.maxObstacles), f.Put(s.maxCrowdAgents);
    f.Put(s.maxCrowdAgentRadius), f.Put(s.maxFollowers);
}

// Copies values as they lie in memory, Detour's whole parameter structs included, so a change of
// their layout changes the file.
struct Writer {
    std::string out;
    template <class T>
    void Put(const T& v) {
        out.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void Blob(const unsigned char* p, int n) {
        Put(uint32_t(n));
        out.append(reinterpret_cast<const char*>(p), size_t(n));
    }
};

// Moves `at` only past bytes that are there, so it never exceeds in.size() and the subtraction
// in.size() - at cannot wrap. It has to start within the string.
struct Reader {
    const std::string& in;
    size_t at;
    template <class T>
    bool Get(T& v) {
        if (in.size() - at < sizeof v) return false;
        std::memcpy(&v, in.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
    // A copy in Detour's memory, which the tile then owns; null when short or too big.
    unsigned char* Blob(int& n) {
        uint32_t size = 0;
        if (!Get(size) || size == 0 || size > kMaxBlob || in.size() - at < size) return nullptr;
        // Has to come from dtAlloc, as Detour releases a tile's data with dtFree.
        auto* p = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!p) return nullptr;
        std::memcpy(p, in.data() + at, size);
        at += size;
        n = int(size);
        return p;
    }
};

void PutSettings(Writer& w, const NavMeshBuildSettings& s) {
    w.Put(s.cellSize), w.Put(s.cellHeight), w.Put(s.agentRadius), w.Put(s.agentHeight), w.Put(s.agentMaxClimb);
    w.Put(s.agentMaxSlope), w.Put(s.tileSize), w.Put(s.maxObstacles), w.Put(s.maxCrowdAgents);
    w.Put(s.maxCrowdAgentRadius), w.Put(s.maxFollowers);
}

// Reads in the order and types of PutSettings. The chain stops at the first short read and leaves
// the later fields as they were.
bool GetSettings(Reader& r, NavMeshBuildSettings& s) {
    return r.Get(s.cellSize) && r.Get(s.cellHeight) && r.Get(s.agentRadius) && r.Get(s.agentHeight) &&
           r.Get(s.agentMaxClimb) && r.Get(s.agentMaxSlope) && r.Get(s.tileSize) && r.Get(s.maxObstacles) &&
           r.Get(s.maxCrowdAgents) && r.Get(s.maxCrowdAgentRadius) && r.Get(s.maxFollowers);
}

// Holds the numbers of a bake to sensible ranges before Load gives them to Init. The settings may
// ask for 0 obstacles, but the cache's own count must be at least 1. The > 0 tests also turn away
// NaN, which compares false.
bool Sane(const NavMeshBuildSettings& s, const dtTileCacheParams& tcp, const dtNavMeshParams& np) {
    auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    return s.cellSize > 0 && s.cellHeight > 0 && within(s.tileSize, 8, 255) && within(s.maxObstacles, 0, 1 << 16) &&
           within(s.maxCrowdAgents, 0, 1 << 16) && within(s.maxFollowers, 0, 1 << 16) && within(tcp.maxTiles, 1, 1 << 14) &&
           within(tcp.maxObstacles, 1, 1 << 16) && within(np.maxTiles, 1, 1 << 14) && within(np.maxPolys, 1, 1 << 22) &&
           np.tileWidth > 0 && np.tileHeight > 0;
}

}  // namespace

// Each list's size is hashed ahead of its boxes, so moving the last floor to the front of the
// obstacles still changes the key. Order counts as well: the same boxes gathered in another order
// give another key.
uint64_t NavMeshBakeKey(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings) {
    Fnv f;
    f.Put(kFormat), f.Put(NavMesh::kBuildVersion), f.Put(int(DT_NAVMESH_VERSION)), f.Put(int(DT_TILECACHE_VERSION));
    AddSettings(f, settings);
    f.Put(uint64_t(input.floors.size()));
    for (const NavBox& b : input.floors) AddBox(f, b);
    f.Put(uint64_t(input.obstacles.size()));
    for (const NavBox& b : input.obstacles) AddBox(f, b);
    return f.h ? f.h : 1;  // 0 reads as "no bake"
}

uint64_t NavMeshBakeKeyOf(const std::string& bake) {
    uint32_t format = 0;
    uint64_t key = 0;
    // The length test comes first, so that the reads below stay inside the string. The 0 returned
    // for other bytes matches no level, as NavMeshBakeKey turns a hash of 0 into 1.
    if (bake.size() < kHeaderBytes || std::memcmp(bake.data(), kMagic, 4) != 0) return 0;
    std::memcpy(&format, bake.data() + 4, 4);
    std::memcpy(&key, bake.data() + 8, 8);
    return format == kFormat ? key : 0;
}

// With no separators or dots let through, the path cannot leave the navmesh folder. The cast is
// there because isalnum is undefined for a negative char.
std::string NavMeshBakePath(const std::string& name) {
    if (name.empty() || name.size() > 64) return {};
    for (char c : name)
        if (!(std::isalnum((unsigned char)c) || c == '_' || c == '-')) return {};
    return Application::dataPath() + "/navmesh/" + name + ".navmesh";
}

namespace {

// source.why is settled by the file step and kept through the later ones, so a build after an
// outdated file still reports "stale".
std::unique_ptr<NavMesh> LoadOrBuild(const std::string& name, const NavMeshBuildInput& input, const NavMeshBuildSettings& settings,
                                     NavBakeMemory& memory, NavMeshSource& source, uint64_t key) {
    const std::string path = NavMeshBakePath(name);
    std::string bytes;
    if (path.empty()) {
        source.why = "not bakeable by its name";
    } else if (!ReadFile(path, bytes, kMaxBlob * 4)) {
        source.why = "missing";
    } else if (NavMeshBakeKeyOf(bytes) != key) {
        source.why = "stale";
    } else if (auto mesh = NavMesh::Load(bytes, source.why)) {
        source.kind = NavMeshSource::Baked;
        return mesh;
    } else {
        source.why = "unreadable: " + source.why;
    }
    for (const auto& [k, bake] : memory.built)
        if (k == key) {
            // A separate string, so that a failed load here does not overwrite why the file was
            // passed over. The search then goes on to a build.
            std::string why;
            if (auto mesh = NavMesh::Load(bake, why)) {
                source.kind = NavMeshSource::Remembered;
                return mesh;
            }
        }
    source.kind = NavMeshSource::Built;
    auto mesh = NavMesh::Build(input, settings);
    if (mesh) {
        // With 8 bakes held the oldest goes first. A failed build is not kept, so the next request
        // for its key tries again.
        if (memory.built.size() >= NavBakeMemory::kKept) memory.built.erase(memory.built.begin());
        // Baked before the caller gets the mesh, so nothing done to it later is in the bytes.
        memory.built.emplace_back(key, mesh->Bake(key));
    }
    return mesh;
}

}  // namespace

std::unique_ptr<NavMesh> LoadOrBuildNavMesh(const std::string& name, const NavMeshBuildInput& input,
                                            const NavMeshBuildSettings& settings, NavBakeMemory& memory,
                                            NavMeshSource& source) {
    const uint64_t key = NavMeshBakeKey(input, settings);
    auto mesh = LoadOrBuild(name, input, settings, memory, source, key);
    if (!mesh) return mesh;
    // Every mesh of this key holds the same tile layers: they share the carves' builds.
    auto kept = std::find_if(memory.carves.begin(), memory.carves.end(), [&](const auto& c) { return c.first == key; });
    if (kept == memory.carves.end()) {
        if (memory.carves.size() >= NavBakeMemory::kKept) memory.carves.erase(memory.carves.begin());
        memory.carves.emplace_back(key, NewNavCarveBuilds());
        // Looked up anew, since the erase and the emplace_back invalidate the iterator found
        // above.
        kept = memory.carves.end() - 1;
    }
    mesh->ShareCarveBuilds(kept->second);
    return mesh;
}

// The body is written first and the header put in front at the end, because the checksum covers
// the finished body. Slots whose header is null are empty and are skipped by both the counts and
// the data.
std::string NavMesh::Bake(uint64_t key) const {
    Writer w;
    PutSettings(w, settings_);
    w.Put(*cache_->getParams());
    w.Put(*nav_->getParams());
    w.Put(int32_t(pruned_));
    uint32_t layers = 0, tiles = 0;
    for (int i = 0; i < cache_->getTileCount(); ++i) layers += cache_->getTile(i)->header != nullptr;
    // A const pointer selects dtNavMesh's public getTile; the non-const overload is private.
    const dtNavMesh* nav = nav_;
    for (int i = 0; i < nav->getMaxTiles(); ++i) tiles += nav->getTile(i)->header != nullptr;
    w.Put(layers);
    w.Put(tiles);
    // In slot order, which is the order they were added in: a load adds them back into the same slots.
    for (int i = 0; i < cache_->getTileCount(); ++i)
        if (const dtCompressedTile* t = cache_->getTile(i); t->header) w.Blob(t->data, t->dataSize);
    for (int i = 0; i < nav->getMaxTiles(); ++i)
        if (const dtMeshTile* t = nav->getTile(i); t->header) {
            // Load hands this to addTile, which puts the tile back under the same reference.
            w.Put(uint32_t(nav->getTileRef(t)));
            w.Blob(t->data, t->dataSize);
        }
    Fnv sum;
    sum.Add(w.out.data(), w.out.size());
    std::string out(kMagic, 4);
    out.append(reinterpret_cast<const char*>(&kFormat), 4);
    out.append(reinterpret_cast<const char*>(&key), 8);
    out.append(reinterpret_cast<const char*>(&sum.h), 8);
    return out + w.out;
}

std::unique_ptr<NavMesh> NavMesh::Load(const std::string& bake, std::string& why) {
    const auto started = std::chrono::steady_clock::now();
    if (NavMeshBakeKeyOf(bake) == 0) {
        why = "not a nav mesh bake of this version";
        return nullptr;
    }
    uint64_t sum = 0;
    std::memcpy(&sum, bake.data() + 16, 8);
    Fnv check;
    // Covers all that follows the 24-byte header, so a damaged body is found before any of it is
    // parsed. The key lies outside the sum; LoadOrBuild compares it with the level's.
    check.Add(bake.data() + kHeaderBytes, bake.size() - kHeaderBytes);
    if (check.h != sum) {
        why = "damaged (checksum)";
        return nullptr;
    }
    Reader r{bake, kHeaderBytes};
    NavMeshBuildSettings s;
    dtTileCacheParams tcp{};
    dtNavMeshParams np{};
    int32_t pruned = 0;
    uint32_t layers = 0, tiles = 0;
    if (!GetSettings(r, s) || !r.Get(tcp) || !r.Get(np) || !r.Get(pruned) || !r.Get(layers) || !r.Get(tiles) ||
        !Sane(s, tcp, np) || layers > uint32_t(tcp.maxTiles) || tiles > uint32_t(np.maxTiles)) {
        why = "damaged (header)";
        return nullptr;
    }
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    if (!mesh->Init(s, tcp, np)) {
        why = "refused by Detour";
        return nullptr;
    }
    for (uint32_t i = 0; i < layers; ++i) {
        int n = 0;
        unsigned char* data = r.Blob(n);
        if (!data || dtStatusFailed(mesh->cache_->addTile(data, n, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            // A failed addTile has not taken over the data, so it is freed here; dtFree accepts
            // the null of a failed Blob.
            dtFree(data);
            why = "damaged (layer " + std::to_string(i) + ")";
            return nullptr;
        }
    }
    for (uint32_t i = 0; i < tiles; ++i) {
        uint32_t ref = 0;
        int n = 0;
        unsigned char* data = r.Get(ref) ? r.Blob(n) : nullptr;
        if (!data || dtStatusFailed(mesh->nav_->addTile(data, n, DT_TILE_FREE_DATA, ref, nullptr))) {
            dtFree(data);
            why = "damaged (tile " + std::to_string(i) + ")";
            return nullptr;
        }
    }
    // The counts must use up the bake exactly: bytes left over mean that they do not fit the data.
    if (r.at != bake.size()) {
        why = "damaged (trailing bytes)";
        return nullptr;
    }
    mesh->pruned_ = pruned;
    if (!mesh->Finish()) {
        why = "no memory for its queries";
        return nullptr;
    }
    // For a loaded mesh this is the time of the load, checksum included, not of the build behind
    // it.
    mesh->buildMs_ = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
    return mesh;
}

}  // namespace engine
