#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/BorrowedList.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeCast.h"

namespace engine {

class Component;
class Scene;
struct ObjectPool;

struct SceneObjectDef {
    std::string name = "Object";
    Transform* parent = nullptr;  // null: a root of the active scene
    bool active = true;
    int layer = 0;
};

// A node of the scene: name, layer, active flag, transform and components.
class SceneObject : public Object {
public:
    // Creates an object in the active scene (or under def.parent).
    static SceneObject* Create(const SceneObjectDef& def = {});
    static SceneObject* Create(const std::string& name, Transform* parent = nullptr);
    ~SceneObject() override;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene* scene() const;

    int layer = 0;  // 0..31
    std::string tag;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Runs OnEnable/OnDisable on the subtree's components; routines of deactivated components stop.
    void SetActive(bool on);

    // Adds a component; runs its Awake and OnEnable at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto* c = new T(std::forward<Args>(args)...);
        c->template NoteOverrides<T>();
        Attach(c, nullptr);
        return c;
    }
    // Attaches an already constructed component (used by the scene loader); takes ownership.
    void Attach(Component* c, const std::string* typeName);

    template <class T>
    T* GetComponent() const {
        for (auto* c : components_)
            if (auto* t = TypeCast<T>(c); t && !IsDestroying(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto* c : components_)
            if (auto* t = TypeCast<T>(c); t && !IsDestroying(c)) out.push_back(t);
        return out;
    }
    // Depth-first from this object; inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        return FirstInSubtree<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Calls f(T*) for what GetComponentsInChildren would return, in its order, without a list.
    template <class T, class F>
    void ForEachInChildren(bool includeInactive, F&& f) const {
        if (includeInactive || activeInHierarchy()) ForEachInSubtreeOf<T>(includeInactive, f);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_.get(); t; t = t->parent())
            if (auto* c = t->sceneObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<Component*>& components() const { return components_; }

    // Bumped whenever any object gains or loses a component or changes parent, so caches of
    // looked-up components know when to look again.
    static constexpr PerEngine<&Context::structureVersion> structureVersion{};
    // Bumped whenever any object's own active flag changes.
    static constexpr PerEngine<&Context::activeVersion> activeVersion{};
    // From now on the object's structure changes (a component added or removed, a child added,
    // its parent or sibling order changed, its destruction) also bump watchedStructureVersion, so
    // a cache of a few objects' structure (the UI's trees) looks again only when one of them
    // changed, not at every change in the scene. Lasts as long as the object.
    void WatchStructure() { watched_ = true; }
    static constexpr PerEngine<&Context::watchedStructureVersion> watchedStructureVersion{};

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend void DontDestroyOnLoad(SceneObject&);
    SceneObject();
    static bool IsDestroying(const Component* c);
    // Bumps structureVersion, and watchedStructureVersion when this or `other` is watched.
    void StructureChanged(const SceneObject* other = nullptr) const {
        Context& c = Current();
        ++c.structureVersion;
        if (watched_ || (other && other->watched_)) ++c.watchedStructureVersion;
    }
    static Scene& ActiveScene();
    // Runs the lifecycle of the subtree after its active-in-hierarchy state may have changed.
    void OnHierarchyActiveChanged();
    template <class F>
    void ForEachInSubtree(F&& f);
    void CollectSubtree(std::vector<Ref<SceneObject>>& out);
    // Below an object active in hierarchy a child is active exactly when its own flag is set, so
    // the walks check that flag instead of climbing to the root at every node.
    template <class T>
    T* FirstInSubtree(bool includeInactive) const {
        if (auto* t = GetComponent<T>()) return t;
        for (const Transform* child : transform_->children_) {
            const SceneObject& o = child->owner_;
            if (!includeInactive && !o.activeSelf_) continue;
            if (auto* t = o.FirstInSubtree<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        ForEachInChildren<T>(includeInactive, [&out](T* t) { out.push_back(t); });
    }
    template <class T, class F>
    void ForEachInSubtreeOf(bool includeInactive, F& f) const {
        for (auto* c : components_)
            if (auto* t = TypeCast<T>(c); t && !IsDestroying(c)) f(t);
        for (const Transform* child : transform_->children_)
            if (includeInactive || child->owner_.activeSelf_) child->owner_.ForEachInSubtreeOf<T>(includeInactive, f);
    }

    std::unique_ptr<Transform> transform_;
    std::vector<Component*> components_;  // owned
    Scene* rootScene_ = nullptr;          // set on roots only
    ObjectPool* pool_ = nullptr;   // where its storage goes when destroyed (null: freed)
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool persistent_ = false;
    bool watched_ = false;
};

template <class F>
inline void SceneObject::ForEachInSubtree(F&& f) {
    // Collected first (depth-first, in sibling order) so callbacks may reshape the tree; stale
    // entries are skipped.
    BorrowedList<Ref<SceneObject>> nodes;
    CollectSubtree(*nodes);
    for (auto& r : *nodes)
        if (SceneObject* o = r.get()) f(*o);
}

// Destroys the object (and its children) or component at the end of the frame.
void Destroy(Object* obj);
inline void Destroy(SceneObject& obj) { Destroy(&obj); }
// Destroys at once: callbacks run and refs read null. When called from one of the object's own
// callbacks, its memory stays valid until the end of the frame so the caller can return safely.
void DestroyImmediate(Object* obj);
// Moves a root object to the persistent scene, so single-mode scene loads keep it.
void DontDestroyOnLoad(SceneObject& obj);

}  // namespace engine
