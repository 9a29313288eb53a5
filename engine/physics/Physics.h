#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Context.h"
#include "engine/render/Ray.h"

namespace engine {

class Collider;
class Engine;

// 32-bit layer masks: bit n selects objects whose SceneObject::layer is n.
struct LayerMask {
    static constexpr uint32_t All = 0xFFFFFFFFu;
    static constexpr uint32_t Of(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }
};

struct RaycastHit {
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;  // valid until the collider is destroyed
};

struct PhysicsSettings : EngineState {
    bool queriesHitTriggers = true;
    std::vector<Collider*> checkScratch;  // CheckSphere's hits, kept for their capacity
};

// Scene queries and trigger contacts. Queries see the colliders as of the current transforms.
class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest collider the ray enters within maxDistance. A collider that contains the
    // origin is not hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity, uint32_t layerMask = LayerMask::All);
    static bool Raycast(const Ray& ray, float maxDistance = Infinity, uint32_t layerMask = LayerMask::All);
    // Colliders overlapping the sphere, in no particular order.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask = LayerMask::All);
    // As OverlapSphere, reusing out (cleared first); returns the count.
    static int OverlapSphereNonAlloc(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                     uint32_t layerMask = LayerMask::All);
    static bool CheckSphere(const glm::vec3& center, float radius, uint32_t layerMask = LayerMask::All);

    // Whether pairs of these two layers make trigger contacts (all pairs do by default).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Whether queries report trigger colliders (they do by default).
    static constexpr PerEngine<&PhysicsSettings::queriesHitTriggers> queriesHitTriggers{};

    // Runs contacts in the engine's physics phase.
    static void Install(Engine& engine);
    // Contacts now: rebuilds the broadphase and sends OnTriggerEnter for pairs that began overlapping.
    static void Step();
};

// Registers the collider types for scene files.
void RegisterPhysicsTypes();

}  // namespace engine
