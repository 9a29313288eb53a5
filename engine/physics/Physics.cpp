/*
 * Answers scene queries and drives trigger contacts on top of PhysicsWorld. Raycast and the sphere
 * query call EnsureFresh first, which rebuilds the proxies after a change to the collider set or
 * to transforms, then turn proxy indices back into colliders. Contacts take the other path,
 * through Step, which rebuilds each time. The layer matrix set here governs contacts alone;
 * queries go by their mask.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Shapes.h"

namespace engine {

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    float len = glm::length(ray.direction);
    // Negated comparisons also refuse NaN, while an infinite maxDistance passes.
    if (!(len > 1e-12f) || !(maxDistance >= 0)) return false;
    // With a unit direction t is a world distance: for direction (0, 0, 2), a surface 5 units away
    // gives t = 5, not 2.5.
    glm::vec3 dir = ray.direction / len;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.EnsureFresh();
    int index;
    float t;
    glm::vec3 n;
    // A miss returns before hit is written, so the caller's old values stay.
    if (!w.Raycast(ray.origin, dir, maxDistance, layerMask, index, t, n)) return false;
    hit.point = ray.origin + dir * t;
    hit.normal = n;
    hit.distance = t;
    hit.collider = w.collider(index);
    return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

int Physics::OverlapSphereNonAlloc(const glm::vec3& center, float radius, std::vector<Collider*>& out, uint32_t layerMask) {
    // Cleared before the radius test, so a refused radius leaves no old hits behind.
    out.clear();
    if (!(radius >= 0)) return 0;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.EnsureFresh();
    Aabb box{center - glm::vec3(radius), center + glm::vec3(radius)};
    // The box only gathers candidates. With radius 1, a point at (0.9, 0.9, 0.9) from the centre
    // is inside it but about 1.56 away, so the exact test must follow.
    w.ForEachInBox(box, [&](int i) {
        Collider* c = w.collider(i);
        // A layer outside 0..31 has no bit and fails even against LayerMask::All.
        if (!c || !(LayerMask::Of(c->sceneObject().layer) & layerMask)) return;
        if (c->isTrigger && !queriesHitTriggers) return;
        if (shapes::OverlapSphere(w.shape(i), center, radius)) out.push_back(c);
    });
    return int(out.size());
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask) {
    std::vector<Collider*> out;
    OverlapSphereNonAlloc(center, radius, out, layerMask);
    return out;
}

bool Physics::CheckSphere(const glm::vec3& center, float radius, uint32_t layerMask) {
    // Gathers every hit before comparing the count; the per-engine list keeps its capacity between
    // checks.
    return OverlapSphereNonAlloc(center, radius, State<PhysicsSettings>().checkScratch, layerMask) > 0;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::Warning("Physics::IgnoreLayerCollision: layers must be 0..31");
        return;
    }
    // The matrix stores which layers collide, hence the negation. A pair ignored for a step and
    // then allowed again counts as new if it still overlaps.
    PhysicsWorld::Get().SetLayerCollision(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return !PhysicsWorld::Get().CollidesLayers(layerA, layerB);
}

void Physics::Install(Engine& engine) {
    engine.AddHook(Phase::Physics, [](float) { Step(); });
}

void Physics::Step() { PhysicsWorld::Get().StepContacts(); }

void RegisterPhysicsTypes() {
    RegisterComponent<SphereCollider>("SphereCollider")
        .Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger)
        .Field("radius", &SphereCollider::radius);
    RegisterComponent<CapsuleCollider>("CapsuleCollider")
        .Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    RegisterComponent<BoxCollider>("BoxCollider")
        .Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger)
        .Field("size", &BoxCollider::size);
}

}  // namespace engine
