#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Index 0 is reserved so that a zero id means null.
std::vector<Slot>& Table() {
    static std::vector<Slot> t(1);
    return t;
}
std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> f;
    return f;
}

}  // namespace

Object::Object() {
    auto& t = Table();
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
    auto& t = Table();
    t[id_.index].object = nullptr;
    ++t[id_.index].generation;
    FreeList().push_back(id_.index);
}

bool Object::alive() const { return Find(id_) == this; }

Object* Object::Find(ObjectId id) {
    auto& t = Table();
    if (id.index == 0 || id.index >= t.size()) return nullptr;
    const Slot& s = t[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace engine
