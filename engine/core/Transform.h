#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent; children in sibling order.
class Transform : public Object {
public:
    explicit Transform(SceneObject& owner);
    ~Transform() override;

    SceneObject& sceneObject() const { return owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    // Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw), the order scene files use.
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const {
        // With no parent or under a container at the origin, the world position is the local one
        // bit for bit (see RecomputeWorld): a stale matrix need not be rebuilt to read it.
        if (dirty_ && (!parent_ || parent_->PlacesAsRoot())) return localPosition_;
        return glm::vec3(localToWorldMatrix()[3]);
    }
    glm::quat rotation() const {
        // As RecomputeWorld would make it, read without the matrix when placed as a root.
        if (dirty_ && !parent_) return localRotation_;
        if (dirty_ && parent_->PlacesAsRoot()) return glm::normalize(localRotation_);
        localToWorldMatrix();
        return worldRotation_;
    }
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& q);
    // Both at once: one change for the children instead of two.
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;  // +z
    glm::vec3 right() const;    // +x
    glm::vec3 up() const;       // +y

    // Matrix from this object's space to world space; cached until this or an ancestor moves.
    // Inline: most reads find it clean, and agents, colliders and renderers read it every frame.
    const glm::mat4& localToWorldMatrix() const {
        if (dirty_) RecomputeWorld();
        return world_;
    }
    // Its inverse, cached the same way (children placed in world space under a still parent read it).
    const glm::mat4& worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});
    void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(const glm::vec3& eulerDegrees);  // in local space

    Transform* parent() const { return parent_; }
    // Re-parents (null = scene root). With worldPositionStays the world pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    // Room for n children, so that parenting that many allocates nothing.
    void ReserveChildren(int n) { children_.reserve(size_t(std::max(n, 0))); }
    Transform* GetChild(int i) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    Transform* root();
    bool IsChildOf(const Transform& other) const;
    // The first descendant with the name, depth-first; "a/b" walks a path of names.
    Transform* Find(const std::string& path) const;

    // Set by every write of the local position, rotation or scale (and by SetParent), cleared by
    // ClearLocalWritten: lets a component that places the transform (RectTransform) tell whether
    // anyone else wrote it since.
    bool localWritten() const { return localWritten_; }
    void ClearLocalWritten() { localWritten_ = false; }

    // Bumped whenever any transform of the engine changes; renderers use it to skip unchanged work.
    static constexpr PerEngine<&Context::transformChanges> changeCounter{};
    // Changes exactly when the world matrix is recomputed (after this or an ancestor moved), so a
    // caller that keeps the last value knows without comparing matrices whether it may have moved.
    uint64_t worldStamp() const {
        localToWorldMatrix();
        return worldStamp_;
    }
    // Whether this transform sits as a root does: no parent, or a parent at the origin, unrotated
    // and unscaled (a container). Its world matrix is then its local one.
    bool placedAsRoot() const { return !parent_ || parent_->PlacesAsRoot(); }
    // Changes with every write of this transform's own local pose or parent, not with an
    // ancestor's move; with placedAsRoot and the parent's worldStamp it tells a caller that keeps
    // them whether the world pose may have changed, without a matrix.
    uint64_t localStamp() const { return localStamp_; }
    // The world matrix's rotation-and-scale columns of a transform placed as a root, worked out
    // from the local pose with the very arithmetic that builds the matrix (the same bits).
    void RootColumns(glm::vec3 cols[3]) const {
        const glm::quat& q = localRotation_;
        const float qxx = q.x * q.x, qyy = q.y * q.y, qzz = q.z * q.z;
        const float qxz = q.x * q.z, qxy = q.x * q.y, qyz = q.y * q.z;
        const float qwx = q.w * q.x, qwy = q.w * q.y, qwz = q.w * q.z;
        const glm::vec3& s = localScale_;
        cols[0] = glm::vec3(1 - 2 * (qyy + qzz), 2 * (qxy + qwz), 2 * (qxz - qwy)) * s.x;
        cols[1] = glm::vec3(2 * (qxy - qwz), 1 - 2 * (qxx + qzz), 2 * (qyz + qwx)) * s.y;
        cols[2] = glm::vec3(2 * (qxz + qwy), 2 * (qyz - qwx), 1 - 2 * (qxx + qyy)) * s.z;
    }

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;
    void MarkDirty();
    void RecomputeWorld() const;
    void Changed();
    // Takes the local pose of proto, detached and with no children (pooled storage being reused).
    void ResetAs(const Transform& proto);
    // Whether the world matrix is the identity (and the rotation the unit one): its children's
    // local and world poses are then the same.
    bool PlacesAsRoot() const {
        localToWorldMatrix();
        if (identity_ < 0) identity_ = WorldIsIdentity();
        return identity_ > 0;
    }
    bool WorldIsIdentity() const;
    // A world position or rotation expressed under the parent.
    glm::vec3 LocalOfPosition(const glm::vec3& p) const;
    glm::quat LocalOfRotation(const glm::quat& q) const;

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    mutable glm::mat4 world_{1};
    mutable glm::mat4 inverse_{1};
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable uint64_t worldStamp_ = 0;
    uint64_t localStamp_ = 0;
    mutable int8_t identity_ = -1;  // whether world_ is the identity, -1 until asked after its recompute
    mutable bool dirty_ = true;  // invariant: a dirty node has only dirty descendants
    // Every child is dirty (so, by the invariant, every descendant): a change need not walk them.
    // Cleared when a child's matrix is rebuilt; children join dirty.
    mutable bool childrenDirty_ = false;
    mutable bool inverseDirty_ = true;  // set with dirty_, cleared only when inverse_ is rebuilt
    bool localWritten_ = true;
};

}  // namespace engine
