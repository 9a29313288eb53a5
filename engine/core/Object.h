#pragma once
#include <cstdint>
#include <string>
#include <vector>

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
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // False once the object has been destroyed (pending destroys still count as alive).
    bool alive() const;

    std::string name;

    // The live object behind an id, or null when it is stale.
    static Object* Find(ObjectId id) {
        const std::vector<IdSlot>& t = Ids();
        if (id.index == 0 || id.index >= t.size()) return nullptr;
        const IdSlot& s = t[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

private:
    friend class Engine;
    struct IdSlot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // In the header because every handle read goes through Find. Index 0 is reserved so that a
    // zero id means null; never freed, so objects torn down at exit still find it.
    static std::vector<IdSlot>& Ids() {
        static auto* t = new std::vector<IdSlot>(1);
        return *t;
    }
    // Makes every id of this object stale now, while its memory stays until the engine frees it.
    void Retire();

    ObjectId id_;
    bool retired_ = false;
};

}  // namespace engine
