#pragma once
// Ids of CPU-side resources (meshes, textures) so the GL backend can drop its copies of the ones
// that are gone. One registry per resource kind.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/core/Context.h"

namespace engine {

template <class Kind>
class GpuResourceIds {
public:
    // Unique in the process, so resources shared between engines never collide.
    static uint64_t Next() { return next_++; }
    // Noted for the current engine's backend; a resource released with no engine on the thread
    // (a shared one at exit) has no GPU copy left to free.
    static void Released(uint64_t uid) {
        if (HasCurrent()) State<Destroyed>().ids.push_back(uid);
    }
    // The ids released since the last call.
    static std::vector<uint64_t> Take() {
        std::vector<uint64_t> out;
        out.swap(State<Destroyed>().ids);
        return out;
    }

private:
    struct Destroyed : EngineState {
        std::vector<uint64_t> ids;
    };
    static inline std::atomic<uint64_t> next_{1};
};

}  // namespace engine
