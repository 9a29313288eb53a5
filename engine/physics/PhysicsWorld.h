#pragma once
// Internal: the live colliders, their sweep order and the trigger pairs of the last step.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine {

// One per engine.
class PhysicsWorld : public EngineState {
public:
    static PhysicsWorld& Get() { return State<PhysicsWorld>(); }

    void Add(Collider& c);
    void Remove(Collider& c);
    int liveCount() const { return int(live_.size()); }
    // A preloaded copy's collider: the per-collider lists make room for it, so spawning it grows none.
    void ReserveOneMore();

    // Rebuilds shapes and the sweep order from the current transforms.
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
    friend class Context;
    PhysicsWorld();
    struct Proxy {
        WorldShape shape;
        Collider* collider;
        const SceneObject* owner;
        uint32_t serial;
        int layer;
        uint32_t layerBit;
        bool trigger;
        bool big;
        bool moved;   // shape taken again in the last build: its sweep entry is made again
        float width;  // of the bounds along x
    };
    // One collider in the sweep order, with what the sweep rejects on packed beside it. Narrow
    // colliders are sorted by (z band, min.x); big ones sit at the end with band kBigBand.
    struct SortEntry {
        float minX, maxX, minZ, maxZ;
        int band;
        int proxy;
        bool trigger;
    };
    struct Band {
        int band;
        uint32_t start;  // first slot in order_
    };
    static constexpr int kBigBand = 0x7FFFFFFF;
    static bool Before(const SortEntry& a, const SortEntry& b) {
        return a.band < b.band || (a.band == b.band && a.minX < b.minX);
    }
    void CarryOrder();
    void RefreshOrder();
    void SortOrder();
    void IndexBands();
    void FindPairs();
    // The layers every pair that may touch has at least one end on; false when a sweep is
    // cheaper (the cover holds too many of the colliders).
    bool CoverLayers();
    void FindPairsFromCover();
    void SweepBand(size_t s, size_t e);
    void SweepBands(size_t s0, size_t e0, size_t s1, size_t e1);
    void Candidate(const SortEntry& a, const SortEntry& b);
    void TestPair(int i, int j);
    void Deliver(Collider& self, Collider& other);
    // Bands whose colliders may reach the z range [lo, hi], as indices into bands_.
    void BandsReaching(float lo, float hi, size_t& first, size_t& last) const;
    // First slot in [s, e) whose collider may reach x from below.
    size_t FirstReaching(size_t s, size_t e, float x) const;
    template <class F>
    void ForEachNarrowInBox(const Aabb& box, F&& f) const;

    std::vector<Collider*> live_;
    uint32_t nextSerial_ = 1;
    bool setChanged_ = true;
    uint64_t builtCounter_ = ~0ull;

    std::vector<Proxy> proxies_;  // parallel to live_ as of the last build
    std::vector<Aabb> bounds_;    // proxies_[i].shape.bounds, packed: the sweep reads little else
    // Kept from step to step: colliders move little per frame, so an insertion sort restores it
    // in about one pass.
    std::vector<SortEntry> order_;
    size_t orderUnsortedFrom_ = 0;  // entries from here on were appended unsorted
    std::vector<uint8_t> placed_;   // scratch for CarryOrder
    std::vector<Band> bands_;       // the narrow part of order_ by band, then one end marker
    std::vector<int> big_;          // floors and walls: tested on their own
    int layerCount_[32]{};          // colliders per layer in the last build
    uint32_t presentLayers_ = 0;    // layers with a collider in the last build
    uint32_t triggerLayers_ = 0;    // layers with a trigger in the last build
    uint32_t coverMask_ = 0;        // as found by CoverLayers
    std::vector<int> cover_;        // the colliders on those layers
    float narrowWidth_ = 0;         // widest narrow collider along x

    struct Pair {
        uint64_t key;
        int a, b;
        bool operator<(const Pair& o) const { return key < o.key; }
    };
    std::vector<Pair> pairs_, previous_;
    size_t room_ = 0;  // ReserveOneMore
    std::vector<Ref<Collider>> newA_, newB_;
    std::vector<Ref<Component>> targets_;
    uint32_t layerMatrix_[32];
};

template <class F>
void PhysicsWorld::ForEachNarrowInBox(const Aabb& box, F&& f) const {
    size_t first, last;
    BandsReaching(box.min.z, box.max.z, first, last);
    for (size_t g = first; g < last; ++g) {
        size_t s = bands_[g].start, e = bands_[g + 1].start;
        // A binary search pays only in crowded bands.
        for (size_t k = e - s > 16 ? FirstReaching(s, e, box.min.x) : s; k < e && order_[k].minX <= box.max.x; ++k) {
            const SortEntry& en = order_[k];
            if ((en.maxX >= box.min.x) & (en.minZ <= box.max.z) & (en.maxZ >= box.min.z) &&
                bounds_[en.proxy].Overlaps(box))
                f(en.proxy);
        }
    }
}

template <class F>
void PhysicsWorld::ForEachInBox(const Aabb& box, F&& f) {
    ForEachNarrowInBox(box, f);
    for (int i : big_)
        if (bounds_[i].Overlaps(box)) f(i);
}

}  // namespace engine
