#pragma once
// Internal: the live colliders, their uniform grid and the trigger pairs of the last step.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    void Add(Collider& c);
    void Remove(Collider& c);
    int liveCount() const { return int(live_.size()); }

    // Rebuilds shapes and grid from the current transforms.
    void Rebuild();
    // Rebuilds unless nothing moved and no collider came or went since the last build.
    void EnsureFresh();
    // Rebuild, find pairs, send OnTriggerEnter for the new ones.
    void StepContacts();

    // Calls f(collider index) once per collider whose bounds touch the box, as of the last build.
    template <class F>
    void ForEachInBox(const Aabb& box, F&& f);

    // As of the last build (no refresh): for callers inside the frame step that accept last
    // step's positions, e.g. separation of light nav movers.
    const WorldShape& shape(int i) const { return proxies_[i].shape; }
    // Null when the collider left the world since the last build.
    Collider* collider(int i) const { return proxies_[i].collider; }
    // The collider's object as of the last build; compare only, it may be gone since.
    const SceneObject* owner(int i) const { return proxies_[i].owner; }
    int proxyCount() const { return int(proxies_.size()); }

    bool CollidesLayers(int a, int b) const { return (layerMatrix_[a & 31] >> (b & 31)) & 1u; }
    void SetLayerCollision(int a, int b, bool on);

    bool Raycast(const glm::vec3& o, const glm::vec3& d, float maxDistance, uint32_t mask, int& index, float& t,
                 glm::vec3& normal);

private:
    PhysicsWorld();
    struct Proxy {
        WorldShape shape;
        Collider* collider;
        const SceneObject* owner;
        int c0[3], c1[3];  // cell range, inclusive
        uint32_t serial;
        int layer;
        uint32_t layerBit;
        bool trigger;
        bool oversize;
    };
    struct Entry {
        int cell[3];
        int proxy;
    };
    uint32_t Bucket(int x, int y, int z) const {
        // Mixed so that neighbouring cells spread over the buckets (plain xor-of-primes clusters).
        uint32_t h = uint32_t(x) * 0x9E3779B1u + uint32_t(y) * 0x85EBCA77u + uint32_t(z) * 0xC2B2AE3Du;
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return h & bucketMask_;
    }
    void CellOf(const glm::vec3& p, int out[3]) const;
    uint32_t NextStamp();
    void FindPairs();
    void TestPair(int i, int j);
    void Deliver(Collider& self, Collider& other);

    std::vector<Collider*> live_;
    uint32_t nextSerial_ = 1;
    bool setChanged_ = true;
    uint64_t builtCounter_ = ~0ull;

    std::vector<Proxy> proxies_;  // parallel to live_ as of the last build
    std::vector<Aabb> bounds_;    // proxies_[i].shape.bounds, packed: grid queries read little else
    std::vector<int> oversize_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> bucketStart_;  // bucketCount + 1 offsets into entries_
    uint32_t bucketMask_ = 0;
    float cell_ = 1;
    float invCell_ = 1;
    Aabb gridBounds_;
    std::vector<uint32_t> stamps_;
    uint32_t stamp_ = 0;

    struct Pair {
        uint64_t key;
        int a, b;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    std::vector<Pair> pairs_, previous_;
    std::vector<Ref<Collider>> newA_, newB_;
    std::vector<Ref<Component>> targets_;
    uint32_t layerMatrix_[32];
};

template <class F>
void PhysicsWorld::ForEachInBox(const Aabb& box, F&& f) {
    if (bucketStart_.empty()) return;  // nothing built yet
    uint32_t s = NextStamp();
    int lo[3], hi[3];
    CellOf(box.min, lo);
    CellOf(box.max, hi);
    int64_t cells = int64_t(hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
    if (cells > int64_t(proxies_.size()) + 64) {
        for (int i = 0; i < int(proxies_.size()); ++i)
            if (bounds_[i].Overlaps(box) && !proxies_[i].oversize) f(i);
    } else {
        for (int x = lo[0]; x <= hi[0]; ++x)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int z = lo[2]; z <= hi[2]; ++z) {
                    uint32_t bk = Bucket(x, y, z);
                    for (uint32_t e = bucketStart_[bk]; e < bucketStart_[bk + 1]; ++e) {
                        const Entry& en = entries_[e];
                        if (en.cell[0] != x || en.cell[1] != y || en.cell[2] != z) continue;
                        // Bounds before the stamp: one that misses here misses in every cell.
                        if (!bounds_[en.proxy].Overlaps(box) || stamps_[en.proxy] == s) continue;
                        stamps_[en.proxy] = s;
                        f(en.proxy);
                    }
                }
    }
    for (int i : oversize_)
        if (bounds_[i].Overlaps(box)) f(i);
}

}  // namespace engine
