#pragma once
#include <vector>

namespace engine {

class Object;

// Storage of the destroyed copies of one prototype object or component, kept by the engine for the
// next copy: a reused scene object keeps its transform and the capacity of its lists, a reused
// component the capacity of its own members, so copying the prototype into it allocates nothing.
// Entries are retired (their ids read as stale) and not live anywhere.
struct ObjectPool {
    std::vector<Object*> free;
    // Most entries the pool held at once, so a caller can tell whether warming it was enough.
    size_t highWater = 0;
};

}  // namespace engine
