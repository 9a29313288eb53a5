#pragma once
// Ids of CPU-side resources (meshes, textures) so the GL backend can drop its copies of the ones
// that are gone. One registry per resource kind.
#include <atomic>
#include <cstdint>
#include <vector>

namespace engine {

template <class Kind>
class GpuResourceIds {
public:
    static uint64_t Next() { return next_++; }
    static void Released(uint64_t uid) { Destroyed().push_back(uid); }
    // The ids released since the last call.
    static std::vector<uint64_t> Take() {
        std::vector<uint64_t> out;
        out.swap(Destroyed());
        return out;
    }

private:
    static std::vector<uint64_t>& Destroyed() {
        // Never freed: resources held by other statics may be released after this one would die.
        static auto* list = new std::vector<uint64_t>();
        return *list;
    }
    static inline std::atomic<uint64_t> next_{1};
};

}  // namespace engine
