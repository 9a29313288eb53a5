/*
 * Keeps each node's local pose and works out its world matrix, rotation and inverse lazily, on a
 * read. Local setters write a field and call Changed, which stamps the change and marks the node
 * and its descendants dirty; world setters first convert their value through the parent. Reading a
 * dirty node's matrix reaches RecomputeWorld, which brings the parent up to date first. Sibling
 * order lives in the parent's children_ or, for a root, in the scene's roots_, and SetParent moves
 * the node between these lists.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {
namespace {

// The rightmost factor acts first, so z turns before x, and x before y.
glm::quat FromEuler(const glm::vec3& deg) {
    glm::vec3 r = glm::radians(deg);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

float Wrap360(float d) {
    // fmod keeps the sign, so -90 needs the added turn to become 270. Values just under 360 snap
    // to 0, so rounding noise such as -0.0001 does not read as 359.9999.
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 359.9995f) d = 0;
    return d;
}

// Inverse of FromEuler (z, then x, then y), degrees in [0, 360).
glm::vec3 ToEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto M = [&](int r, int c) { return m[c][r]; };
    // Rounding can push the term past 1, where asin gives NaN. asin yields only -90 to 90, so
    // (120, 0, 0) comes back as the equal turn (60, 180, 180).
    float sx = std::clamp(-M(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(M(0, 2), M(2, 2));
        z = std::atan2(M(1, 0), M(1, 1));
    } else {
        // With x near 90 or -90, y and z turn about the same axis and only their combination can
        // be recovered. It all goes to y: (90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-M(2, 0), M(0, 0));
        z = 0;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    return {Wrap360(d.x), Wrap360(d.y), Wrap360(d.z)};
}

}  // namespace

Transform::Transform(SceneObject& owner) : owner_(owner) {}
Transform::~Transform() = default;

void Transform::ResetAs(const Transform& proto) {
    assert(children_.empty() && "a pooled transform comes back without children");
    parent_ = nullptr;
    localPosition_ = proto.localPosition_;
    localRotation_ = proto.localRotation_;
    localScale_ = proto.localScale_;
    world_ = inverse_ = glm::mat4(1);
    worldRotation_ = glm::quat(1, 0, 0, 0);
    worldStamp_ = 0;
    identity_ = -1;
    dirty_ = inverseDirty_ = true;
    childrenDirty_ = false;
    ++Current().transformChanges;
    // A fresh stamp, so a caller that kept localStamp from the storage's earlier use sees a
    // change.
    localStamp_ = ++Current().worldStamps;
}

void Transform::MarkDirty() {
    // A dirty node has only dirty descendants, so the walk can stop here.
    if (dirty_) return;
    dirty_ = inverseDirty_ = true;
    if (childrenDirty_) return;
    for (auto* c : children_) c->MarkDirty();
    childrenDirty_ = true;
}

// Unlike MarkDirty, this does not stop at a node that is already dirty: each write needs its own
// stamp and must set localWritten_.
void Transform::Changed() {
    Context& ctx = Current();
    ++ctx.transformChanges;
    localStamp_ = ++ctx.worldStamps;
    dirty_ = inverseDirty_ = localWritten_ = true;
    if (childrenDirty_) return;
    for (auto* c : children_) c->MarkDirty();
    childrenDirty_ = true;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Changed();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    Changed();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Changed();
}
glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

void Transform::RecomputeWorld() const {
    // T * R * S written out where it is kept (the rotation's columns scaled, the position as the
    // last column), with the arithmetic of mat4_cast and the column scaling.
    const bool underParent = parent_ && !parent_->PlacesAsRoot();
    glm::mat4 local;
    // Placed as a root, the local matrix is the world matrix and is built straight into world_.
    glm::mat4& m = underParent ? local : world_;
    glm::vec3 cols[3];
    RootColumns(cols);
    const glm::vec3& s = localScale_;
    m[0] = glm::vec4(cols[0], 0 * s.x);  // the scaled zero, as the column product gives it
    m[1] = glm::vec4(cols[1], 0 * s.y);
    m[2] = glm::vec4(cols[2], 0 * s.z);
    m[3] = glm::vec4(localPosition_, 1);
    if (underParent) {
        // The parent's fields can be read directly because PlacesAsRoot has just refreshed them,
        // recursing up the chain as far as needed.
        world_ = parent_->world_ * local;
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    } else if (parent_) {
        // Under a parent at the origin, unrotated and unscaled (a container): the product with
        // its identity, without the 64 multiplies.
        worldRotation_ = glm::normalize(localRotation_);
    } else {
        worldRotation_ = localRotation_;
    }
    identity_ = -1;
    dirty_ = false;
    // This child is clean now. If the parent still claimed that all its children were dirty, its
    // next move would skip this one and leave a stale matrix.
    if (parent_) parent_->childrenDirty_ = false;
    worldStamp_ = ++Current().worldStamps;
}
const glm::mat4& Transform::worldToLocalMatrix() const {
    // Has its own flag because world_ may have been rebuilt since the last inversion without
    // anyone asking for the inverse.
    if (inverseDirty_) {
        inverse_ = glm::inverse(localToWorldMatrix());
        inverseDirty_ = false;
    }
    return inverse_;
}

// A component-wise product up the chain, not cached. It ignores rotations between the levels, so
// under a rotated, unevenly scaled chain it only approximates the matrix's scale.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

// Both tests are needed: a half turn about z with scale (-1, -1, 1) gives an identity matrix but
// not a unit rotation, which children would inherit. The comparison is exact, so a tiny offset
// does not pass.
bool Transform::WorldIsIdentity() const { return world_ == glm::mat4(1) && worldRotation_ == glm::quat(1, 0, 0, 0); }

// Under an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) becomes local (2, 0, 0).
glm::vec3 Transform::LocalOfPosition(const glm::vec3& p) const {
    return parent_ && !parent_->PlacesAsRoot() ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1)) : p;
}
glm::quat Transform::LocalOfRotation(const glm::quat& q) const {
    return parent_ && !parent_->PlacesAsRoot() ? glm::inverse(parent_->rotation()) * q : q;
}
void Transform::SetPosition(const glm::vec3& p) { SetLocalPosition(LocalOfPosition(p)); }
void Transform::SetRotation(const glm::quat& q) { SetLocalRotation(LocalOfRotation(q)); }
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (parent_ && !parent_->PlacesAsRoot()) {
        localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1));
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    Changed();
}
glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1)); }
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 f = worldTarget - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::dot(f, f) < 1e-12f) return;
    f = glm::normalize(f);
    glm::vec3 up = worldUp;
    // An up vector parallel to f would make the cross product zero and its normalization NaN.
    // Looking straight up with the default up therefore uses z instead.
    if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    glm::vec3 r = glm::normalize(glm::cross(up, f));
    glm::vec3 u = glm::cross(f, r);
    // The columns are the world directions of local x, y and z, matching right, up and forward.
    SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

// Multiplying on the right turns about the object's own axes.
void Transform::Rotate(const glm::vec3& eulerDegrees) { SetLocalRotation(localRotation_ * FromEuler(eulerDegrees)); }

Transform* Transform::GetChild(int i) const {
    assert(i >= 0 && i < int(children_.size()));
    return children_[size_t(i)];
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& c = parent_->children_;
        return int(std::find(c.begin(), c.end(), this) - c.begin());
    }
    if (Scene* s = owner_.scene()) {
        auto& r = s->roots_;
        return int(std::find(r.begin(), r.end(), &owner_) - r.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int i) {
    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::find(c.begin(), c.end(), this));
        // The clamp sees the list without this node, so i is the final index: moving A to 2 in [A,
        // B, C] leaves [B, C] and then gives [B, C, A]. SetAsLastSibling relies on the clamp.
        c.insert(c.begin() + std::clamp(i, 0, int(c.size())), this);
    } else if (Scene* s = owner_.scene()) {
        auto& r = s->roots_;
        r.erase(std::find(r.begin(), r.end(), &owner_));
        r.insert(r.begin() + std::clamp(i, 0, int(r.size())), &owner_);
    }
    if (owner_.watched_) ++Current().watchedStructureVersion;
    ++Current().transformChanges;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// The walk starts at this node, so a transform counts as its own child; SetParent relies on that
// to refuse itself as parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// A bare name is compared with all direct children before any subtree is entered. For "a/b", "a"
// must be a direct child; if the rest is not found under it, the next sibling named "a" is tried.
Transform* Transform::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto* c : children_) {
        if (c->owner_.name != head) continue;
        if (slash == std::string::npos) return c;
        if (auto* found = c->Find(path.substr(slash + 1))) return found;
    }
    if (slash != std::string::npos) return nullptr;
    for (auto* c : children_)
        if (auto* found = c->Find(path)) return found;
    return nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("SetParent: '" + owner_.name + "' cannot become a child of its own descendant '" +
                   newParent->owner_.name + "'");
        return;
    }
    // The world pose and active state depend on the old parent, so they are read before the links
    // change.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    bool wasActive = owner_.activeInHierarchy();
    Scene* scene = owner_.scene();

    if (parent_) {
        auto& c = parent_->children_;
        c.erase(std::find(c.begin(), c.end(), this));
    } else if (scene) {
        auto& r = scene->roots_;
        r.erase(std::find(r.begin(), r.end(), &owner_));
    }
    owner_.rootScene_ = nullptr;
    parent_ = newParent;
    owner_.StructureChanged(newParent ? &newParent->owner_ : nullptr);
    if (newParent) {
        newParent->children_.push_back(this);
    } else {
        // A detached child becomes a root of the scene it was in, or of the active scene if it had
        // none.
        Scene* target = scene ? scene : &SceneObject::ActiveScene();
        target->roots_.push_back(&owner_);
        owner_.rootScene_ = target;
    }
    if (worldPositionStays) {
        localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(wp, 1)) : wp;
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * wr) : wr;
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
        // Undoes the parent's scale while keeping its sign: world 6 under -2 gives -3. The small
        // constants avoid dividing by zero and keep sign from returning 0 for a zero scale.
        localScale_ = ws / glm::max(glm::abs(ps), glm::vec3(1e-8f)) * glm::sign(ps + glm::vec3(1e-12f));
    }
    // Needed even when the local pose is untouched: the new parent may count all its children as
    // dirty, so this one must join dirty.
    Changed();
    if (wasActive != owner_.activeInHierarchy()) owner_.OnHierarchyActiveChanged();
}

}  // namespace engine
