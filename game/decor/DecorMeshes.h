#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

// The low-poly scenery meshes of the arenas (trees, rocks, cacti, crates, ice, neon pylons,
// clouds...), built from primitives in code and flat-shaded. Each stands on y = 0 and is about
// one unit across; scenes scale them.
namespace DecorMeshes {

// Their names, alphabetical ("DecorBarrels", "DecorBeacon", ...).
const std::vector<std::string>& Names();
// The shared mesh of that name, or null. Built once, on first use, and shared by every engine:
// nothing may edit it.
std::shared_ptr<engine::Mesh> Get(const std::string& name);
// Makes them known to scene files as mesh assets.
void Register();

}  // namespace DecorMeshes
