/*
 * Hands out ids from a shared slot table and reuses freed slots. Object and Retire work as a pair
 * through the free list.
 */
#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> f;
    return f;
}

}  // namespace

Object::Object() {
    auto& t = Ids();
    auto& f = FreeList();
    uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = uint32_t(t.size());
        t.push_back({});
    }
    t[index].object = this;
    id_ = {index, t[index].generation};
}

Object::~Object() {
    if (!retired_) Retire();
}

void Object::Retire() {
    if (retired_) return;
    retired_ = true;
    auto& t = Ids();
    t[id_.index].object = nullptr;
    // An id {5, 1} stops matching once slot 5 reaches generation 2, even after a new object takes
    // the slot.
    ++t[id_.index].generation;
    FreeList().push_back(id_.index);
}

bool Object::alive() const { return Find(id_) == this; }

}  // namespace engine
