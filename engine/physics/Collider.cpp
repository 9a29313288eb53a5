#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

struct Frame {
    glm::vec3 origin;
    glm::vec3 axis[3];  // unit
    float scale[3];
};

Frame FrameOf(const Transform& t, const glm::vec3& localCenter) {
    const glm::mat4& m = t.localToWorldMatrix();
    Frame f;
    f.origin = glm::vec3(m * glm::vec4(localCenter, 1));
    for (int i = 0; i < 3; ++i) {
        glm::vec3 col(m[i]);
        f.scale[i] = glm::length(col);
        // An axis scaled to nothing has no direction to normalize, so the matching unit axis
        // stands in and no division by zero occurs. A mirrored axis keeps a positive scale and
        // carries the sign in its direction.
        f.axis[i] = f.scale[i] > 1e-12f ? col / f.scale[i] : glm::vec3(i == 0, i == 1, i == 2);
    }
    return f;
}

Aabb SegmentBounds(const glm::vec3& a, const glm::vec3& b, float r) {
    return {glm::min(a, b) - glm::vec3(r), glm::max(a, b) + glm::vec3(r)};
}

}  // namespace

Collider::~Collider() { PhysicsWorld::Get().Remove(*this); }
void Collider::OnEnable() { PhysicsWorld::Get().Add(*this); }
void Collider::OnDisable() { PhysicsWorld::Get().Remove(*this); }
void Collider::Reserve() { PhysicsWorld::Get().ReserveOneMore(); }

bool Collider::RefreshWorldShape() {
    const Transform& t = sceneObject().transform();  // inline, unlike transform(): every collider, every step
    // Placed as a root, the world pose is the local one: its own stamp tells whether it changed,
    // and the matrix need not be rebuilt to find out.
    uint64_t stamp, around;
    if (t.placedAsRoot()) {
        stamp = t.localStamp();
        around = t.parent() ? t.parent()->worldStamp() : 0;
    } else {
        stamp = t.worldStamp();
        around = kNotRoot;
    }
    float fields[4] = {};
    ShapeFields(fields);
    // Bitwise, so that equal inputs give the very same shape (NaN and -0 included).
    if (stamp == shapeStamp_ && around == shapeAround_ && std::memcmp(&center, &shapeCenter_, sizeof center) == 0 &&
        std::memcmp(fields, shapeFields_, sizeof fields) == 0)
        return false;
    shapeStamp_ = stamp;
    shapeAround_ = around;
    shapeCenter_ = center;
    std::memcpy(shapeFields_, fields, sizeof fields);
    WriteWorldShape(shape_);
    return true;
}

void SphereCollider::ShapeFields(float out[4]) const { out[0] = radius; }
void CapsuleCollider::ShapeFields(float out[4]) const {
    out[0] = radius;
    out[1] = height;
    // Copies the integer's bits unconverted; the slot is only compared, never read as a number.
    std::memcpy(&out[2], &direction, sizeof direction);
}
void BoxCollider::ShapeFields(float out[4]) const {
    out[0] = size.x;
    out[1] = size.y;
    out[2] = size.z;
}

WorldShape SphereCollider::ComputeWorldShape() const {
    WorldShape s;
    WriteWorldShape(s);
    return s;
}

void SphereCollider::WriteWorldShape(WorldShape& s) const {
    // The centre and the largest axis scale: the same arithmetic as FrameOf, without the axes. A
    // sphere's box fields stay as they were made (zero).
    const Transform& t = sceneObject().transform();
    glm::vec3 col[3], origin;
    if (t.placedAsRoot()) {
        // The columns the matrix would hold, without building it (agents move every frame and
        // nothing else may read their matrix).
        t.RootColumns(col);
        origin = t.localPosition();
    } else {
        const glm::mat4& m = t.localToWorldMatrix();
        for (int i = 0; i < 3; ++i) col[i] = glm::vec3(m[i]);
        origin = glm::vec3(m[3]);
    }
    s.type = ShapeType::Sphere;
    // m * (center, 1), summed in the order of the matrix product.
    s.a = s.b = (col[0] * center.x + col[1] * center.y) + (col[2] * center.z + origin);
    float scale = std::max({glm::length(col[0]), glm::length(col[1]), glm::length(col[2])});
    s.radius = std::fabs(radius) * scale;
    s.bounds = {s.a - glm::vec3(s.radius), s.a + glm::vec3(s.radius)};  // SegmentBounds of a point
}

WorldShape CapsuleCollider::ComputeWorldShape() const {
    Frame f = FrameOf(transform(), center);
    int d = std::clamp(direction, 0, 2);
    float across = std::max(f.scale[(d + 1) % 3], f.scale[(d + 2) % 3]);
    WorldShape s;
    s.type = ShapeType::Capsule;
    s.radius = std::fabs(radius) * across;
    // Height includes both caps: at unit scale, height 2 and radius 0.5 give a half segment of
    // 0.5. Height 0.6 would give -0.2, which clamps to 0 and leaves a sphere.
    float halfSegment = std::max(0.0f, std::fabs(height) * f.scale[d] * 0.5f - s.radius);
    s.a = f.origin - f.axis[d] * halfSegment;
    s.b = f.origin + f.axis[d] * halfSegment;
    s.bounds = SegmentBounds(s.a, s.b, s.radius);
    return s;
}

WorldShape BoxCollider::ComputeWorldShape() const {
    Frame f = FrameOf(transform(), center);
    WorldShape s;
    s.type = ShapeType::Box;
    s.a = s.b = f.origin;
    glm::vec3 reach(0);
    for (int i = 0; i < 3; ++i) {
        s.axes[i] = f.axis[i];
        s.half[i] = std::fabs(size[i]) * 0.5f * f.scale[i];
        // Sums each axis's extent along the world axes: half sizes of 1 turned 45 degrees about y
        // reach 0.707 + 0.707 = 1.414 in x.
        reach += glm::abs(f.axis[i]) * s.half[i];
    }
    s.bounds = {f.origin - reach, f.origin + reach};
    return s;
}

}  // namespace engine
