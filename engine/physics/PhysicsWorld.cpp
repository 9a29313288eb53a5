#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/Capacity.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

namespace engine {
namespace {
// Narrow colliders are sorted into bands of z. The height is a power of two, so that the band of
// a z is exact, and above the narrow limit: a narrow collider reaches at most the next band.
constexpr float kBandHeight = 8;
constexpr float kNarrowExtent = 7.5f;
constexpr size_t kPairsPerBody = 4;  // room for pairs per collider (ReserveOneMore)
constexpr size_t kScratchRoom = 64;
// More newcomers than this in one build are sorted in with a full sort instead of one by one.
constexpr size_t kMaxInserted = 32;

int BandOf(float z) {
    // floor by hand: std::floor is a libm call without SSE4.1. NaN lands on the bottom band.
    float v = z * (1 / kBandHeight);
    v = v >= -1e9f ? v : -1e9f;
    v = v <= 1e9f ? v : 1e9f;
    int b = int(v);
    return float(b) > v ? b - 1 : b;
}

// Rounding margin for comparisons against query windows.
float Slack(float x, float width) { return (std::fabs(x) + width) * 1e-6f + 1e-6f; }

// Whether the part [0, tMax] of the ray meets the box grown by a margin: a shape's hit may land a
// hair outside its bounds. NaN anywhere lets the box through to the exact test.
bool RayMeetsBox(const glm::vec3& o, const glm::vec3& d, float tMax, const Aabb& b) {
    float t0 = 0, t1 = tMax;
    for (int a = 0; a < 3; ++a) {
        float pad = 1e-4f * (1 + std::fabs(b.min[a]) + std::fabs(b.max[a]));
        float lo = b.min[a] - pad, hi = b.max[a] + pad;
        if (d[a] == 0) {
            if (o[a] < lo || o[a] > hi) return false;
            continue;
        }
        float ta = (lo - o[a]) / d[a], tb = (hi - o[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        if (ta > t0) t0 = ta;
        if (tb < t1) t1 = tb;
        if (t0 > t1) return false;
    }
    return true;
}
}  // namespace

PhysicsWorld::PhysicsWorld() {
    for (auto& row : layerMatrix_) row = 0xFFFFFFFFu;
    // Scratch of a step: the contacts begun in one frame, an object's components.
    newA_.reserve(kScratchRoom);
    newB_.reserve(kScratchRoom);
    targets_.reserve(kScratchRoom);
    // Made with the world, so the first sphere check in play allocates nothing.
    State<PhysicsSettings>().checkScratch.reserve(kScratchRoom);
}

void PhysicsWorld::Add(Collider& c) {
    if (c.worldIndex_ >= 0) return;
    c.worldIndex_ = int(live_.size());
    c.serial_ = nextSerial_++;
    if (nextSerial_ == 0) nextSerial_ = 1;
    live_.push_back(&c);
    setChanged_ = true;
}

void PhysicsWorld::ReserveOneMore() {
    const size_t n = OneMoreRoom(room_, live_.size());
    ReserveDoubling(live_, n);
    ReserveDoubling(proxies_, n);
    ReserveDoubling(bounds_, n);
    ReserveDoubling(order_, n);
    ReserveDoubling(placed_, n);
    ReserveDoubling(cover_, n);
    ReserveDoubling(bands_, n + 1);  // at most one per entry, and the end
    // A body in a crowd touches a few others at once.
    ReserveDoubling(pairs_, kPairsPerBody * n);
    ReserveDoubling(previous_, kPairsPerBody * n);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.proxyIndex_ >= 0 && c.proxyIndex_ < int(proxies_.size()) && proxies_[c.proxyIndex_].collider == &c)
        proxies_[c.proxyIndex_].collider = nullptr;
    c.proxyIndex_ = -1;
    if (c.worldIndex_ < 0) return;
    int i = c.worldIndex_;
    assert(size_t(i) < live_.size() && live_[size_t(i)] == &c && "swap-remove: the collider's slot holds another");
    live_[i] = live_.back();
    live_[i]->worldIndex_ = i;
    live_.pop_back();
    c.worldIndex_ = -1;
    setChanged_ = true;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool on) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (on) {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
}

size_t PhysicsWorld::FirstReaching(size_t s, size_t e, float x) const {
    // NaN start (x infinite or NaN) compares false everywhere and yields s.
    float from = x - narrowWidth_ - Slack(x, narrowWidth_);
    auto it = std::lower_bound(order_.begin() + ptrdiff_t(s), order_.begin() + ptrdiff_t(e), from,
                               [](const SortEntry& en, float v) { return en.minX < v; });
    return size_t(it - order_.begin());
}

void PhysicsWorld::BandsReaching(float lo, float hi, size_t& first, size_t& last) const {
    first = last = 0;
    if (bands_.size() < 2) return;
    // A narrow collider starts in its band and ends before the top of the next one.
    int bLo = BandOf(lo) - 1, bHi = BandOf(hi);
    auto begin = bands_.begin(), end = bands_.end() - 1;
    first = size_t(std::lower_bound(begin, end, bLo, [](const Band& b, int v) { return b.band < v; }) - begin);
    last = size_t(std::upper_bound(begin, end, bHi, [](int v, const Band& b) { return v < b.band; }) - begin);
    last = std::max(first, last);
}

void PhysicsWorld::EnsureFresh() {
    if (setChanged_ || builtCounter_ != Transform::changeCounter) Rebuild();
}

void PhysicsWorld::Rebuild() {
    const int n = int(live_.size());
    // With the same set every slot still holds its collider of the last build: only what may
    // have changed since is read again.
    const bool sameSet = !setChanged_;
    if (setChanged_) CarryOrder();
    proxies_.resize(n);
    bounds_.resize(n);
    big_.clear();
    narrowWidth_ = 0;
    for (uint32_t rest = presentLayers_; rest; rest &= rest - 1) layerCount_[std::countr_zero(rest)] = 0;
    presentLayers_ = triggerLayers_ = 0;
    for (int i = 0; i < n; ++i) {
        Collider* c = live_[i];
        Proxy& p = proxies_[i];
        p.moved = c->RefreshWorldShape() || !sameSet;
        if (p.moved) {
            p.shape = c->shape_;
            const Aabb& b = bounds_[i] = p.shape.bounds;
            p.width = b.max.x - b.min.x;
            // Negated so that NaN bounds count as big and stay out of the bands.
            p.big = !(p.width <= kNarrowExtent && b.max.z - b.min.z <= kNarrowExtent);
        }
        if (!sameSet) {
            p.collider = c;
            p.owner = &c->sceneObject();
            c->proxyIndex_ = i;
            p.serial = c->serial_;
        }
        p.layer = c->sceneObject().layer;
        p.layerBit = LayerMask::Of(p.layer);
        ++layerCount_[p.layer & 31];
        presentLayers_ |= 1u << (p.layer & 31);
        p.trigger = c->isTrigger;
        if (p.trigger) triggerLayers_ |= 1u << (p.layer & 31);
        if (p.big)
            big_.push_back(i);
        else
            narrowWidth_ = std::max(narrowWidth_, p.width);
    }
    RefreshOrder();
    setChanged_ = false;
    builtCounter_ = Transform::changeCounter;
}

void PhysicsWorld::RefreshOrder() {
    // Bands are indexed on the way while the entries are still in order, which after a small
    // move they nearly always are; otherwise they are sorted and indexed afterwards.
    bool inOrder = order_.size() - orderUnsortedFrom_ <= kMaxInserted;
    bands_.clear();
    size_t narrow = 0;
    const SortEntry* prev = nullptr;
    for (SortEntry& e : order_) {
        const Proxy& p = proxies_[e.proxy];
        e.trigger = p.trigger;
        // A collider that kept its shape keeps its entry (newcomers always count as moved).
        if (p.moved) {
            if (p.big) {
                e.minX = e.maxX = e.minZ = e.maxZ = 0;
                e.band = kBigBand;
            } else {
                const Aabb& b = bounds_[e.proxy];
                e.minX = b.min.x;
                e.maxX = b.max.x;
                e.minZ = b.min.z;
                e.maxZ = b.max.z;
                e.band = BandOf(b.min.z);
            }
        }
        if (e.band != kBigBand) {
            if (inOrder && (bands_.empty() || bands_.back().band != e.band)) bands_.push_back({e.band, uint32_t(narrow)});
            ++narrow;
        }
        if (prev && Before(e, *prev)) inOrder = false;
        prev = &e;
    }
    if (inOrder) {
        bands_.push_back({kBigBand, uint32_t(narrow)});
        orderUnsortedFrom_ = order_.size();
        return;
    }
    SortOrder();
    IndexBands();
}

void PhysicsWorld::CarryOrder() {
    // Colliders that stayed keep their place under their new index; newcomers join at the end.
    // Every entry still names a slot of the last build, whose collider is null once removed.
    const int n = int(live_.size());
    ReserveDoubling(placed_, size_t(n));
    placed_.assign(size_t(n), 0);
    size_t kept = 0;
    for (const SortEntry& e : order_) {
        Collider* c = proxies_[e.proxy].collider;
        if (!c || c->worldIndex_ < 0 || placed_[c->worldIndex_]) continue;
        placed_[c->worldIndex_] = 1;
        order_[kept] = e;
        order_[kept++].proxy = c->worldIndex_;
    }
    order_.resize(kept);
    orderUnsortedFrom_ = kept;
    for (int i = 0; i < n; ++i)
        if (!placed_[i]) order_.push_back({0, 0, 0, 0, kBigBand, i, false});
}

void PhysicsWorld::SortOrder() {
    auto before = [](const SortEntry& a, const SortEntry& b) { return Before(a, b); };
    if (order_.size() - orderUnsortedFrom_ > kMaxInserted) {
        std::sort(order_.begin(), order_.end(), [&](const SortEntry& a, const SortEntry& b) {
            return before(a, b) || (!before(b, a) && a.proxy < b.proxy);
        });
    } else {
        for (size_t k = 1; k < order_.size(); ++k) {
            if (!before(order_[k], order_[k - 1])) continue;
            SortEntry e = order_[k];
            size_t m = k;
            for (; m > 0 && before(e, order_[m - 1]); --m) order_[m] = order_[m - 1];
            order_[m] = e;
        }
    }
    orderUnsortedFrom_ = order_.size();
}

void PhysicsWorld::IndexBands() {
    bands_.clear();
    size_t k = 0;
    for (; k < order_.size() && order_[k].band != kBigBand; ++k)
        if (bands_.empty() || bands_.back().band != order_[k].band) bands_.push_back({order_[k].band, uint32_t(k)});
    bands_.push_back({kBigBand, uint32_t(k)});
}

void PhysicsWorld::TestPair(int i, int j) {
    const Proxy& a = proxies_[i];
    const Proxy& b = proxies_[j];
    // Both were taken from live colliders in this step's build.
    if (!CollidesLayers(a.layer, b.layer)) return;
    if (a.owner == b.owner) return;
    if (!shapes::Overlap(a.shape, b.shape)) return;
    uint32_t lo = std::min(a.serial, b.serial), hi = std::max(a.serial, b.serial);
    pairs_.push_back({(uint64_t(lo) << 32) | hi, a.serial < b.serial ? i : j, a.serial < b.serial ? j : i});
}

void PhysicsWorld::Candidate(const SortEntry& a, const SortEntry& b) {
    // Most candidates in a crowd are rejected on z, without reading their bounds.
    if ((b.minZ > a.maxZ) | (b.maxZ < a.minZ)) return;
    if (!(a.trigger || b.trigger) || !bounds_[a.proxy].Overlaps(bounds_[b.proxy])) return;
    // Lower index first: the shape tests are not exactly symmetric in floats.
    TestPair(std::min(a.proxy, b.proxy), std::max(a.proxy, b.proxy));
}

void PhysicsWorld::SweepBand(size_t s, size_t e) {
    for (size_t k = s; k < e; ++k)
        for (size_t m = k + 1; m < e && order_[m].minX <= order_[k].maxX; ++m) Candidate(order_[k], order_[m]);
}

void PhysicsWorld::SweepBands(size_t i, size_t e0, size_t j, size_t e1) {
    // In merged x order, whichever starts first meets the other band's entries it reaches.
    while (i < e0 && j < e1) {
        if (order_[i].minX <= order_[j].minX) {
            const SortEntry& a = order_[i++];
            for (size_t m = j; m < e1 && order_[m].minX <= a.maxX; ++m) Candidate(a, order_[m]);
        } else {
            const SortEntry& b = order_[j++];
            for (size_t m = i; m < e0 && order_[m].minX <= b.maxX; ++m) Candidate(b, order_[m]);
        }
    }
}

bool PhysicsWorld::CoverLayers() {
    // Layers that may make a pair: they touch, and one of the two has a trigger. A layer that
    // may pair with itself is in the cover; of two others, the one with fewer colliders. Not
    // the smallest cover, but the usual one is a few listeners among many.
    uint32_t cover = 0;
    for (uint32_t rest = presentLayers_; rest; rest &= rest - 1) {
        const int a = std::countr_zero(rest);
        uint32_t reach = layerMatrix_[a] & presentLayers_;
        if (!((triggerLayers_ >> a) & 1u)) reach &= triggerLayers_;
        if (((reach >> a) & 1u) && layerCount_[a] > 1) cover |= 1u << a;
    }
    for (uint32_t rest = presentLayers_ & ~cover; rest; rest &= rest - 1) {
        const int a = std::countr_zero(rest);
        uint32_t reach = layerMatrix_[a] & presentLayers_ & ~cover & ~(1u << a);
        if (!((triggerLayers_ >> a) & 1u)) reach &= triggerLayers_;
        for (; reach && !((cover >> a) & 1u); reach &= reach - 1) {
            const int b = std::countr_zero(reach);
            if (!((cover >> b) & 1u)) cover |= 1u << (layerCount_[a] <= layerCount_[b] ? a : b);
        }
    }
    int covered = 0;
    for (uint32_t rest = cover; rest; rest &= rest - 1) covered += layerCount_[std::countr_zero(rest)];
    // Each collider of the cover costs about what the sweep spends on one of any kind.
    if (3 * covered > int(proxies_.size())) return false;
    coverMask_ = cover;
    cover_.clear();
    for (int i = 0; i < int(proxies_.size()); ++i)
        if ((cover >> (proxies_[i].layer & 31)) & 1u) cover_.push_back(i);
    return true;
}

void PhysicsWorld::FindPairsFromCover() {
    // Every pair whose layers touch has an end in the cover: each of those looks up what it
    // reaches, as a query would.
    for (int i : cover_) {
        const bool trigger = proxies_[i].trigger;
        auto test = [&](int j) {
            if (j == i || !(trigger || proxies_[j].trigger)) return;
            // Met from both ends when both are in the cover: taken from the lower index.
            if (j < i && ((coverMask_ >> (proxies_[j].layer & 31)) & 1u)) return;
            TestPair(std::min(i, j), std::max(i, j));
        };
        ForEachNarrowInBox(bounds_[i], test);
        for (int j : big_)
            if (bounds_[i].Overlaps(bounds_[j])) test(j);
    }
}

void PhysicsWorld::FindPairs() {
    pairs_.clear();
    if (CoverLayers()) {
        FindPairsFromCover();
        std::sort(pairs_.begin(), pairs_.end());
        return;
    }
    // Narrow ones: each band against itself and the next.
    for (size_t g = 0; g + 1 < bands_.size(); ++g) {
        SweepBand(bands_[g].start, bands_[g + 1].start);
        if (g + 2 < bands_.size() && bands_[g + 1].band == bands_[g].band + 1)
            SweepBands(bands_[g].start, bands_[g + 1].start, bands_[g + 1].start, bands_[g + 2].start);
    }
    // Big ones against the narrow ones they reach, then against each other.
    for (size_t k = 0; k < big_.size(); ++k) {
        const int i = big_[k];
        const bool trigger = proxies_[i].trigger;
        ForEachNarrowInBox(bounds_[i], [&](int j) {
            if (trigger || proxies_[j].trigger) TestPair(std::min(i, j), std::max(i, j));
        });
        for (size_t m = k + 1; m < big_.size(); ++m) {
            const int j = big_[m];
            if ((trigger || proxies_[j].trigger) && bounds_[i].Overlaps(bounds_[j]))
                TestPair(std::min(i, j), std::max(i, j));
        }
    }
    std::sort(pairs_.begin(), pairs_.end());
}

void PhysicsWorld::Deliver(Collider& self, Collider& other) {
    // Every component of the object hears it, enabled or not (a trigger is a fact about the object,
    // not about one script); the list is copied because handlers may add or remove components.
    targets_.clear();
    for (Component* c : self.sceneObject().components()) targets_.emplace_back(c);
    Ref<Collider> otherRef(&other);
    for (auto& t : targets_) {
        Component* c = t.get();
        if (!c || !otherRef) continue;
        Engine::Get().Call(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*otherRef.get()); });
    }
}

void PhysicsWorld::StepContacts() {
    Rebuild();
    FindPairs();
    newA_.clear();
    newB_.clear();
    size_t k = 0;
    for (const Pair& p : pairs_) {
        while (k < previous_.size() && previous_[k].key < p.key) ++k;
        if (k < previous_.size() && previous_[k].key == p.key) continue;
        newA_.emplace_back(proxies_[p.a].collider);
        newB_.emplace_back(proxies_[p.b].collider);
    }
    std::swap(previous_, pairs_);
    for (size_t i = 0; i < newA_.size(); ++i) {
        // An earlier handler may have switched either collider off.
        Collider* a = newA_[i].get();
        Collider* b = newB_[i].get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
        Deliver(*a, *b);
        a = newA_[i].get();
        b = newB_[i].get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
        Deliver(*b, *a);
    }
}

bool PhysicsWorld::Raycast(const glm::vec3& o, const glm::vec3& d, float maxDistance, uint32_t mask, int& index,
                           float& tBest, glm::vec3& nBest) {
    index = -1;
    tBest = maxDistance;
    auto test = [&](int i) {
        const Proxy& p = proxies_[i];
        if (!p.collider || !(p.layerBit & mask) || (p.trigger && !Physics::queriesHitTriggers)) return;
        float t;
        glm::vec3 n;
        if (shapes::Raycast(p.shape, o, d, tBest, t, n) && (index < 0 || t < tBest)) {
            index = i;
            tBest = t;
            nBest = n;
        }
    };
    for (int i : big_) test(i);
    // The narrow ones band by band along the ray, each over the stretch of the ray in its reach.
    size_t first, last;
    float zEnd = d.z == 0 ? o.z : o.z + d.z * tBest;
    BandsReaching(std::min(o.z, zEnd), std::max(o.z, zEnd), first, last);
    for (size_t step = first; step < last; ++step) {
        size_t g = d.z >= 0 ? step : first + last - 1 - step;
        float t0 = 0, t1 = tBest;
        if (d.z != 0) {
            float bottom = float(bands_[g].band) * kBandHeight;
            float pad = 1e-3f * (1 + std::fabs(bottom));
            float ta = (bottom - pad - o.z) / d.z, tb = (bottom + 2 * kBandHeight + pad - o.z) / d.z;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > tBest) break;  // the later bands along the ray start later still
            if (t0 > t1) continue;
        }
        float xa = o.x + d.x * t0, xb = d.x == 0 ? o.x : o.x + d.x * t1;
        float xLo = std::min(xa, xb), xHi = std::max(xa, xb);
        size_t e = bands_[g + 1].start;
        for (size_t k = FirstReaching(bands_[g].start, e, xLo); k < e && order_[k].minX <= xHi + Slack(xHi, 0); ++k)
            if (RayMeetsBox(o, d, tBest, bounds_[order_[k].proxy])) test(order_[k].proxy);
    }
    return index >= 0;
}

}  // namespace engine
