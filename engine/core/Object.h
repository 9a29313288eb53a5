#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Context.h"

namespace engine {

// Index plus generation: a slot reused after a destroy gets a new generation, so old ids go stale.
struct ObjectId {
    uint32_t index = 0;  // zero is never a live slot, so a default id is null
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const ObjectId&) const = default;
};

// Base of everything the engine can destroy and refer to by handle.
class Object {
public:
    Object();
    virtual ~Object();

    ObjectId id() const { return id_; }
    // False once the object has been destroyed (pending destroys still count as alive).
    bool alive() const;

    std::string name;

    // The live object behind an id in the current engine, or null when it is stale (or no engine
    // runs on this thread). In the header because every handle read goes through it.
    static Object* Find(ObjectId id) {
        Context* c = detail::currentContext;
        if (!c || id.index >= c->objects.size()) return nullptr;
        const Context::ObjectSlot& s = c->objects[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

protected:
    // A copy is a new object with an id of its own and the same name; assigning copies the name.
    Object(const Object& other);
    Object& operator=(const Object& other);

private:
    friend class Engine;
    // Makes every id of this object stale now, while its memory stays until the engine frees it.
    void Retire();
    // Gives a retired object a fresh id, as if it were newly made (pooled storage being reused).
    void Enlist();

    ObjectId id_;
    bool retired_ = false;
};

}  // namespace engine
