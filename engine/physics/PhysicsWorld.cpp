#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Shapes.h"

namespace engine {
namespace {
// A collider spanning more cells than this is tested against everything instead of gridded
// (floors and walls would otherwise fill thousands of cells).
constexpr int64_t kMaxCellsPerProxy = 64;
}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    static PhysicsWorld world;
    return world;
}

PhysicsWorld::PhysicsWorld() {
    for (auto& row : layerMatrix_) row = 0xFFFFFFFFu;
}

void PhysicsWorld::Add(Collider& c) {
    if (c.worldIndex_ >= 0) return;
    c.worldIndex_ = int(live_.size());
    c.serial_ = nextSerial_++;
    if (nextSerial_ == 0) nextSerial_ = 1;
    live_.push_back(&c);
    setChanged_ = true;
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.proxyIndex_ >= 0 && c.proxyIndex_ < int(proxies_.size()) && proxies_[c.proxyIndex_].collider == &c)
        proxies_[c.proxyIndex_].collider = nullptr;
    c.proxyIndex_ = -1;
    if (c.worldIndex_ < 0) return;
    int i = c.worldIndex_;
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

void PhysicsWorld::CellOf(const glm::vec3& p, int out[3]) const {
    for (int i = 0; i < 3; ++i) {
        // floor after the clamp (same result, the bounds are whole) and by hand: std::floor is a
        // libm call without SSE4.1, and this runs for every collider and every query twice a step.
        float v = std::clamp(p[i] * invCell_, -1e9f, 1e9f);
        int c = int(v);
        out[i] = float(c) > v ? c - 1 : c;
    }
}

uint32_t PhysicsWorld::NextStamp() {
    if (++stamp_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0u);
        stamp_ = 1;
    }
    return stamp_;
}

void PhysicsWorld::EnsureFresh() {
    if (setChanged_ || builtCounter_ != Transform::changeCounter) Rebuild();
}

void PhysicsWorld::Rebuild() {
    const int n = int(live_.size());
    proxies_.resize(n);
    bounds_.resize(n);
    oversize_.clear();
    float extentSum = 0;
    for (int i = 0; i < n; ++i) {
        Collider* c = live_[i];
        Proxy& p = proxies_[i];
        p.shape = c->ComputeWorldShape();
        bounds_[i] = p.shape.bounds;
        p.collider = c;
        p.owner = &c->sceneObject();
        c->proxyIndex_ = i;
        p.serial = c->serial_;
        p.layer = c->sceneObject().layer;
        p.layerBit = LayerMask::Of(p.layer);
        p.trigger = c->isTrigger;
        glm::vec3 size = p.shape.bounds.max - p.shape.bounds.min;
        extentSum += std::min(16.0f, std::max({size.x, size.y, size.z}));
    }
    cell_ = Physics::gridCellSize > 0 ? Physics::gridCellSize : std::max(0.5f, n ? 3 * extentSum / float(n) : 1.0f);
    invCell_ = 1.0f / cell_;

    // Counting sort of (cell, proxy) entries into hashed buckets: no per-step allocation once sized.
    size_t total = 0;
    gridBounds_ = {glm::vec3(std::numeric_limits<float>::max()), glm::vec3(-std::numeric_limits<float>::max())};
    for (int i = 0; i < n; ++i) {
        Proxy& p = proxies_[i];
        CellOf(p.shape.bounds.min, p.c0);
        CellOf(p.shape.bounds.max, p.c1);
        int64_t cells = int64_t(p.c1[0] - p.c0[0] + 1) * (p.c1[1] - p.c0[1] + 1) * (p.c1[2] - p.c0[2] + 1);
        p.oversize = cells > kMaxCellsPerProxy;
        if (p.oversize) {
            oversize_.push_back(i);
            continue;
        }
        total += size_t(cells);
        gridBounds_.min = glm::min(gridBounds_.min, p.shape.bounds.min);
        gridBounds_.max = glm::max(gridBounds_.max, p.shape.bounds.max);
    }
    uint32_t buckets = 64;
    while (buckets < total * 2) buckets <<= 1;
    bucketMask_ = buckets - 1;
    bucketStart_.assign(buckets + 1, 0);
    entries_.resize(total);
    for (int i = 0; i < n; ++i) {
        const Proxy& p = proxies_[i];
        if (p.oversize) continue;
        for (int x = p.c0[0]; x <= p.c1[0]; ++x)
            for (int y = p.c0[1]; y <= p.c1[1]; ++y)
                for (int z = p.c0[2]; z <= p.c1[2]; ++z) ++bucketStart_[Bucket(x, y, z) + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
    std::vector<uint32_t>& fill = stamps_;  // reused as write cursors, reset below
    fill.assign(bucketStart_.begin(), bucketStart_.end() - 1);
    for (int i = 0; i < n; ++i) {
        const Proxy& p = proxies_[i];
        if (p.oversize) continue;
        for (int x = p.c0[0]; x <= p.c1[0]; ++x)
            for (int y = p.c0[1]; y <= p.c1[1]; ++y)
                for (int z = p.c0[2]; z <= p.c1[2]; ++z) entries_[fill[Bucket(x, y, z)]++] = {{x, y, z}, i};
    }
    stamps_.assign(n, 0);
    stamp_ = 0;
    setChanged_ = false;
    builtCounter_ = Transform::changeCounter;
}

void PhysicsWorld::TestPair(int i, int j) {
    const Proxy& a = proxies_[i];
    const Proxy& b = proxies_[j];
    if (!a.trigger && !b.trigger) return;
    if (!a.shape.bounds.Overlaps(b.shape.bounds)) return;
    // Both were taken from live colliders in this step's build.
    if (!CollidesLayers(a.layer, b.layer)) return;
    if (a.owner == b.owner) return;
    if (!shapes::Overlap(a.shape, b.shape)) return;
    uint32_t lo = std::min(a.serial, b.serial), hi = std::max(a.serial, b.serial);
    pairs_.push_back({(uint64_t(lo) << 32) | hi, a.serial < b.serial ? i : j, a.serial < b.serial ? j : i});
}

void PhysicsWorld::FindPairs() {
    pairs_.clear();
    const uint32_t buckets = bucketMask_ + 1;
    for (uint32_t bk = 0; bk < buckets; ++bk) {
        uint32_t s = bucketStart_[bk], e = bucketStart_[bk + 1];
        for (uint32_t x = s; x < e; ++x)
            for (uint32_t y = x + 1; y < e; ++y) {
                const Entry& ex = entries_[x];
                const Entry& ey = entries_[y];
                if (ex.proxy == ey.proxy) continue;
                if (ex.cell[0] != ey.cell[0] || ex.cell[1] != ey.cell[1] || ex.cell[2] != ey.cell[2]) continue;
                // Report a pair only in the cell holding the low corner of the two ranges' overlap,
                // so pairs sharing many cells are tested once.
                const Proxy& a = proxies_[ex.proxy];
                const Proxy& b = proxies_[ey.proxy];
                if (ex.cell[0] != std::max(a.c0[0], b.c0[0]) || ex.cell[1] != std::max(a.c0[1], b.c0[1]) ||
                    ex.cell[2] != std::max(a.c0[2], b.c0[2]))
                    continue;
                TestPair(ex.proxy, ey.proxy);
            }
    }
    for (size_t k = 0; k < oversize_.size(); ++k) {
        int i = oversize_[k];
        const Aabb bounds = bounds_[i];
        // The bounds test first, inline: TestPair would reject most of the world there anyway.
        for (int j = 0; j < int(proxies_.size()); ++j)
            if (j != i && bounds.Overlaps(bounds_[j]) && (!proxies_[j].oversize || j > i)) TestPair(i, j);
    }
    std::sort(pairs_.begin(), pairs_.end());
}

void PhysicsWorld::Deliver(Collider& self, Collider& other) {
    // Every component of the object hears it (as in the reference engine, enabled or not); the
    // list is copied because handlers may add or remove components.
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
    for (int i : oversize_) test(i);
    if (entries_.empty()) return index >= 0;

    // Clip the ray to the gridded colliders' bounds, then walk the cells it crosses (3D DDA).
    float t0 = 0, t1 = maxDistance;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-12f) {
            if (o[a] < gridBounds_.min[a] || o[a] > gridBounds_.max[a]) return index >= 0;
            continue;
        }
        float ta = (gridBounds_.min[a] - o[a]) / d[a], tb = (gridBounds_.max[a] - o[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return index >= 0;
    }
    glm::vec3 start = o + d * t0;
    int cell[3], step[3];
    float tMax[3], tDelta[3];
    CellOf(start, cell);
    for (int a = 0; a < 3; ++a) {
        if (d[a] > 0) {
            step[a] = 1;
            tMax[a] = t0 + ((float(cell[a]) + 1) * cell_ - start[a]) / d[a];
            tDelta[a] = cell_ / d[a];
        } else if (d[a] < 0) {
            step[a] = -1;
            tMax[a] = t0 + (float(cell[a]) * cell_ - start[a]) / d[a];
            tDelta[a] = -cell_ / d[a];
        } else {
            step[a] = 0;
            tMax[a] = tDelta[a] = std::numeric_limits<float>::infinity();
        }
    }
    uint32_t s = NextStamp();
    float tCell = t0;
    for (int guard = 0; guard < 1 << 20; ++guard) {
        if (tCell > t1 || (index >= 0 && tCell > tBest)) break;
        uint32_t bk = Bucket(cell[0], cell[1], cell[2]);
        for (uint32_t e = bucketStart_[bk]; e < bucketStart_[bk + 1]; ++e) {
            const Entry& en = entries_[e];
            if (en.cell[0] != cell[0] || en.cell[1] != cell[1] || en.cell[2] != cell[2]) continue;
            if (stamps_[en.proxy] == s) continue;
            stamps_[en.proxy] = s;
            test(en.proxy);
        }
        int a = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
        tCell = tMax[a];
        cell[a] += step[a];
        tMax[a] += tDelta[a];
    }
    return index >= 0;
}

}  // namespace engine
