/*
 * Builds, links and tears down the tree of scene objects. Only a root stores its scene and sits in
 * that scene's list; a child hangs on its parent's transform, so its scene and effective active
 * state are found by climbing. Changes to components or active flags bump counters that caches
 * compare, while the engine refreshes components and carries out destruction.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject() : transform_(std::make_unique<Transform>(*this)) {}

SceneObject::~SceneObject() {
    StructureChanged();
    // Children first: they may refer to this object's transform while going.
    while (!transform_->children_.empty()) {
        Transform* child = transform_->children_.back();
        transform_->children_.pop_back();
        child->parent_ = nullptr;
        delete &child->sceneObject();
    }
    for (auto* c : components_) delete c;
    components_.clear();
}

Scene& SceneObject::ActiveScene() { return Engine::Get().scenes().activeScene(); }

SceneObject* SceneObject::Create(const SceneObjectDef& def) {
    auto* o = new SceneObject();
    o->name = def.name;
    o->layer = def.layer;
    o->activeSelf_ = def.active;
    if (def.parent) {
        // A new object has no components yet, so structureVersion stays put; only a watched
        // parent's child list counts here.
        if (def.parent->owner_.watched_) ++Current().watchedStructureVersion;
        o->transform_->parent_ = def.parent;
        def.parent->children_.push_back(o->transform_.get());
    } else {
        Scene& s = ActiveScene();
        s.roots_.push_back(o);
        o->rootScene_ = &s;
    }
    return o;
}

SceneObject* SceneObject::Create(const std::string& name, Transform* parent) {
    return Create(SceneObjectDef{.name = name, .parent = parent});
}

Scene* SceneObject::scene() const {
    const Transform* t = transform_.get();
    while (t->parent_) t = t->parent_;
    return t->owner_.rootScene_;
}

bool SceneObject::activeInHierarchy() const {
    for (const Transform* t = transform_.get(); t; t = t->parent_)
        if (!t->owner_.activeSelf_) return false;
    return true;
}

bool SceneObject::IsDestroying(const Component* c) { return c->destroying_; }

void SceneObject::CollectSubtree(std::vector<Ref<SceneObject>>& out) {
    out.push_back(this);
    for (Transform* child : transform_->children_) child->owner_.CollectSubtree(out);
}

void SceneObject::OnHierarchyActiveChanged() {
    Engine& e = Engine::Get();
    ForEachInSubtree([&](SceneObject& o) {
        // Worked out afresh for each object, since callbacks on an earlier one may have switched
        // flags in between.
        bool active = o.activeInHierarchy();
        // A copy made of refs, because callbacks may add or destroy components; destroyed ones
        // read null and are skipped.
        BorrowedList<Ref<Component>> comps;
        comps->assign(o.components_.begin(), o.components_.end());
        for (auto& r : *comps) {
            Component* c = r.get();
            if (!c) continue;
            if (!active) e.routines().StopAll(*c);
            e.RefreshLive(*c);
        }
    });
}

// Callbacks run only if the effective state changes: switching off a child of an inactive parent
// takes its own flag from true to false, yet the state is false before and after, so only
// activeVersion moves.
void SceneObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    bool before = activeInHierarchy();
    activeSelf_ = on;
    ++Current().activeVersion;
    if (before != activeInHierarchy()) OnHierarchyActiveChanged();
}

void SceneObject::Attach(Component* c, const std::string* typeName) {
    c->owner_ = this;
    c->typeName_ = typeName;
    components_.push_back(c);
    StructureChanged();
    // Comes last because it can run Awake and OnEnable, which may use the owner or look this
    // component up in the list.
    Engine::Get().RefreshLive(*c);
}

void Destroy(Object* obj) {
    if (obj) Engine::Get().QueueDestroy(obj);
}

void DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (auto* o = dynamic_cast<SceneObject*>(obj))
        Engine::Get().DestroyNow(*o);
    else if (auto* c = dynamic_cast<Component*>(obj))
        Engine::Get().DestroyNow(*c);
    else
        Log::Error("DestroyImmediate: '" + obj->name + "' is neither a scene object nor a component");
}

void DontDestroyOnLoad(SceneObject& obj) {
    if (obj.transform().parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: '" + obj.name + "' stays in its scene");
        return;
    }
    Scene& persistent = Engine::Get().scenes().persistentScene();
    Scene* from = obj.scene();
    // Keeps a second call from listing the object twice.
    if (from == &persistent) return;
    if (from) from->roots_.erase(std::find(from->roots_.begin(), from->roots_.end(), &obj));
    persistent.roots_.push_back(&obj);
    // Children need no change, as they find their scene through this root.
    obj.rootScene_ = &persistent;
    obj.persistent_ = true;
}

}  // namespace engine
