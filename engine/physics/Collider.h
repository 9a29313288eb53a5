#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

// Axis-aligned box in world space.
struct Aabb {
    glm::vec3 min{0};
    glm::vec3 max{0};
    // Non-short-circuit on purpose: the sweep-and-prune pass runs this on many near misses, and six
    // compares beat the mispredicted branches of an && chain.
    bool Overlaps(const Aabb& o) const {
        return (min.x <= o.max.x) & (max.x >= o.min.x) & (min.y <= o.max.y) & (max.y >= o.min.y) & (min.z <= o.max.z) &
               (max.z >= o.min.z);
    }
};

enum class ShapeType : uint8_t { Sphere, Capsule, Box };

// A collider's shape placed in the world (scale and rotation applied).
struct WorldShape {
    ShapeType type = ShapeType::Sphere;
    glm::vec3 a{0};        // sphere and box centre; capsule segment start
    glm::vec3 b{0};        // capsule segment end
    float radius = 0;      // sphere and capsule
    glm::vec3 axes[3]{};   // box: unit axes
    glm::vec3 half{0};     // box: half extents along axes
    Aabb bounds;
};

// Base of the three collider shapes. A collider takes part in contacts and queries while it is
// live (enabled and its object active in hierarchy). Its layer is its object's layer.
class Collider : public Component {
public:
    ~Collider() override;

    glm::vec3 center{0};  // in the object's local space
    bool isTrigger = false;

    // The shape as of the current transform.
    virtual WorldShape ComputeWorldShape() const = 0;
    Aabb bounds() const { return ComputeWorldShape().bounds; }

    void OnEnable() override;
    void OnDisable() override;
    void Reserve() override;

protected:
    // The shape's own fields (radius, size...), as compared to tell whether the shape changed.
    virtual void ShapeFields(float out[4]) const = 0;
    // ComputeWorldShape written into a kept shape of this collider's type (the refresh's path).
    virtual void WriteWorldShape(WorldShape& out) const { out = ComputeWorldShape(); }

private:
    friend class PhysicsWorld;
    // Recomputes shape_ when its inputs changed since the last call (most colliders stand
    // still); returns whether it did.
    bool RefreshWorldShape();

    int worldIndex_ = -1;  // slot in the world's live list, -1 when not live
    int proxyIndex_ = -1;  // slot in the last build, -1 when not in it
    uint32_t serial_ = 0;  // new on every enable, so a re-enabled collider makes new pairs
    // What shape_ was computed from: for a transform placed as a root, its local stamp and its
    // parent's world stamp (0 without a parent); otherwise its world stamp and kNotRoot (stamps
    // are never 0 once read, so 0 means no shape yet); and the centre and shape fields, compared
    // bit for bit.
    static constexpr uint64_t kNotRoot = ~0ull;
    uint64_t shapeStamp_ = 0;
    uint64_t shapeAround_ = 0;
    glm::vec3 shapeCenter_{0};
    float shapeFields_[4]{};
    WorldShape shape_;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    WorldShape ComputeWorldShape() const override;

protected:
    void ShapeFields(float out[4]) const override;
    void WriteWorldShape(WorldShape& out) const override;
};

// A segment with a radius; height is the total length including both caps.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // local axis: 0 x, 1 y, 2 z
    WorldShape ComputeWorldShape() const override;

protected:
    void ShapeFields(float out[4]) const override;
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1};
    WorldShape ComputeWorldShape() const override;

protected:
    void ShapeFields(float out[4]) const override;
};

}  // namespace engine
