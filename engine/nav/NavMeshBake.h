#pragma once
// Baked nav meshes. A level's mesh is built once, as an editor bakes it, and kept in a file beside
// the level: <assets>/navmesh/<surface name>.navmesh, written by `vorrel --bake-navmesh`. The file
// carries a key: a hash of the geometry, the build settings and the build code's version. A bake
// whose key no longer matches its level is stale, and the level's mesh is built at load instead, so
// a stale bake costs time, never a wrong mesh.
//
// File layout (little-endian): "VNAV", format (u32), key (u64), checksum of the rest (u64); the
// build settings; the tile cache's and the nav mesh's parameters; polygons pruned (i32); layer and
// tile counts (u32 each); each tile-cache layer as size (u32) and bytes; each nav mesh tile as its
// reference (u32), size (u32) and bytes.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace engine {

// The key of a build: every floor and static obstacle (to 1/1024 of a unit), every setting, and
// the versions of the build code and of Detour's data.
uint64_t NavMeshBakeKey(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings);
// The key a bake was written for; 0 when the bytes are not a bake of this format.
uint64_t NavMeshBakeKeyOf(const std::string& bake);
// <assets>/navmesh/<name>.navmesh; empty when the name is not a plain file name (letters, digits,
// '_' and '-', at most 64).
std::string NavMeshBakePath(const std::string& surfaceName);

// Meshes built in this run, as bakes by key (the next match loads its level again), and the
// surfaces already told that they had to build. Owned by the navigation world.
struct NavBakeMemory {
    static constexpr size_t kKept = 8;
    std::vector<std::pair<uint64_t, std::string>> built;  // oldest first
    std::vector<std::string> told;
    // The carves' tile builds of each bake's meshes, so that a level played again does not rebuild
    // its toggling obstacles' tiles (oldest first, at most kKept).
    std::vector<std::pair<uint64_t, std::shared_ptr<NavCarveBuilds>>> carves;
};

// Where a surface's mesh came from.
struct NavMeshSource {
    enum Kind { Baked, Remembered, Built } kind = Built;
    std::string why;  // for Remembered and Built: why the bake file was not used
};

// A surface's mesh: its bake file when current, else a mesh this run built for the same key, else
// a fresh build (remembered). Null only when the build fails.
std::unique_ptr<NavMesh> LoadOrBuildNavMesh(const std::string& surfaceName, const NavMeshBuildInput& input,
                                            const NavMeshBuildSettings& settings, NavBakeMemory& memory,
                                            NavMeshSource& source);

}  // namespace engine
