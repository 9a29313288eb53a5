/*
 * Gives each object a slot in its engine's table and an id that goes stale with it: Enlist takes a
 * freed slot or appends one, Retire empties it, and Find compares generations.
 */
#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {

Object::Object() { Enlist(); }

Object::Object(const Object& other) : name(other.name) { Enlist(); }

// id_ stays as it is, so handles to either object keep their target.
Object& Object::operator=(const Object& other) {
    name = other.name;
    return *this;
}

void Object::Enlist() {
    // An object belongs to the engine of the thread that makes it.
    Context& c = Current();
    auto& t = c.objects;
    auto& f = c.freeObjects;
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
    retired_ = false;
}

Object::~Object() {
    if (!retired_) Retire();
}

void Object::Retire() {
    if (retired_) return;
    retired_ = true;
    Context* c = detail::currentContext;
    assert(c && c->objects[id_.index].object == this && "an object is destroyed by the engine that made it");
    if (!c) return;
    auto& slot = c->objects[id_.index];
    slot.object = nullptr;
    // Retiring id {5, 2} leaves slot 5 at generation 3, so the old id no longer matches, even
    // after reuse.
    ++slot.generation;
    c->freeObjects.push_back(id_.index);
}

bool Object::alive() const { return Find(id_) == this; }

}  // namespace engine
