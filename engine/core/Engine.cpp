/*
 * Runs the frame and owns the lifecycle of objects and components. Step advances the clocks and
 * then runs hooks, callbacks and routines in a fixed order, leaving queued destroys, storage
 * release, scene loads and list compaction to the end. RefreshLive moves a component in and out of
 * the live and update lists. Those lists keep null holes during a frame, so that loops walking
 * them by index stay valid. Destroying takes a tree through OnDisable and OnDestroy, unlinks it,
 * then frees its storage or returns it to a pool, from which CopyObject and CopyComponent take it
 * again.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "engine/core/Capacity.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

Engine::Engine() {
    // Comes first so that whatever is built below can already reach this engine through Current().
    MakeCurrent();
    scenes_.reset(new SceneManager());
    routines_ = std::make_unique<RoutineScheduler>();
    live_.reserve(1024);
    updaters_.reserve(256);
    lateUpdaters_.reserve(256);
    startQueue_.reserve(256);
    destroyQueue_.reserve(256);
    destroyBatch_.reserve(256);
}

Engine::~Engine() {
    // Both scenes go through the lifecycle so OnDisable/OnDestroy run while the engine still exists.
    for (Scene* s : {scenes_->active_.get(), scenes_->persistent_.get()})
        while (!s->roots_.empty()) DestroyNow(*s->roots_.back());
    // The order matters from here: zombies may return storage to the pools, so they go before
    // FreePools, and the module states go while this is still the thread's engine, because their
    // destructors may look up other states.
    FreeZombies();
    FreePools();
    scenes_.reset();
    routines_.reset();
    hooks_.clear();
    DestroyStates();
    ReleaseCurrent();
}

int Engine::AddHook(Phase phase, std::function<void(float)> hook) {
    hooks_.push_back({nextHook_, phase, std::move(hook)});
    return nextHook_++;
}

void Engine::RemoveHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }), hooks_.end());
}

void Engine::RunHooks(Phase phase, float dt) {
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == phase) hooks_[i].fn(dt);
}

// With dt 0.02 and timeScale 0.5, deltaTime is 0.01 and time grows by 0.01, while unscaledTime
// grows by 0.02. The frame counters move only after the stages, so code running in the first step
// reads a frameCount of 0.
void Engine::Step(float dt) {
    // 1. time
    time.unscaledDeltaTime = dt;
    time.deltaTime = dt * time.timeScale;
    time.time += time.deltaTime;
    time.unscaledTime += dt;
    StepStages(dt);
    ++frame_;
    ++time.frameCount;
}

// Draws again without moving the clocks or running any component callback.
void Engine::Redraw() { RunHooks(Phase::Render, 0); }

void Engine::StepStages(float dt) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point mark;
    if (profile.enabled) mark = Clock::now();
    // Charges the time since the last mark to a stage; a single branch when profiling is off.
    auto charge = [&](FrameProfile::Stage stage) {
        if (!profile.enabled) return;
        Clock::time_point now = Clock::now();
        profile.seconds[stage] += std::chrono::duration<double>(now - mark).count();
        mark = now;
    };
    // 2. input
    RunHooks(Phase::Input, dt);
    charge(FrameProfile::Input);
    // 3. Start for components that became live since the last step
    RunStarts();
    charge(FrameProfile::Starts);
    // 4. simulation
    RunHooks(Phase::Navigation, time.deltaTime);
    charge(FrameProfile::Navigation);
    // Navigation and physics hooks get scaled time, so at timeScale 0 they still run, but with 0.
    // The hooks of the other phases get dt unscaled.
    RunHooks(Phase::Physics, time.deltaTime);
    charge(FrameProfile::Physics);
    // 5. Update, then routines waiting for a frame or for seconds
    for (size_t i = 0, n = updaters_.size(); i < n; ++i)
        if (Component* c = updaters_[i]; c && c->started_) Call(*c, "Update", [c] { c->Update(); });
    charge(FrameProfile::Update);
    routines_->ResumeFrame();
    charge(FrameProfile::Routines);
    // 6. LateUpdate, camera rig
    for (size_t i = 0, n = lateUpdaters_.size(); i < n; ++i)
        if (Component* c = lateUpdaters_[i]; c && c->started_) Call(*c, "LateUpdate", [c] { c->LateUpdate(); });
    charge(FrameProfile::LateUpdate);
    RunHooks(Phase::CameraRig, dt);
    charge(FrameProfile::CameraRig);
    // 7. render
    RunHooks(Phase::Render, dt);
    charge(FrameProfile::Render);
    // 8. end-of-frame routines
    routines_->ResumeEndOfFrame();
    RunHooks(Phase::EndOfFrame, dt);
    charge(FrameProfile::EndOfFrame);
    // 9. pending destroys, then a pending scene load
    FlushDestroys();
    // The callbacks run by this step's stages have returned by now, so storage that DestroyNow
    // held back can be released.
    FreeZombies();
    if (scenes_->loadPending()) {
        RunHooks(Phase::SceneUnload, dt);
        scenes_->RunPending();
    }
    // Compaction gives components new slots, so it has to wait until no loop of this step is
    // walking the lists.
    CompactLive();
    charge(FrameProfile::Cleanup);
}

void Engine::RunStarts() {
    // Grows while it runs: objects made in a Start get their own Start in this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        assert(c->startQueued_ && "start queue: a component queued twice or dequeued elsewhere");
        // Cleared before the test below; otherwise a component skipped here could never be queued
        // again by RefreshLive.
        c->startQueued_ = false;
        if (!c->live_ || c->started_) continue;  // disabled before its first frame: queued again when enabled
        // Set before the call, so a Start that disables and enables its own component does not
        // queue a second Start.
        c->started_ = true;
        Call(*c, "Start", [c] { c->Start(); });
    }
    startQueue_.clear();
}

// Makes room ahead of time so that the push_backs in RefreshLive need not allocate in play. For
// example, with liveRoom_ and the capacity both at 1024 and no more than that live, the room
// becomes 1025 and the capacity doubles to 2048; the next 1023 calls then only count.
void Engine::ReserveLiveOneMore(const Component& c) {
    ReserveDoubling(live_, OneMoreRoom(liveRoom_, live_.size()));
    if (c.callsUpdate_) ReserveDoubling(updaters_, OneMoreRoom(updateRoom_, updaters_.size()));
    if (c.callsLateUpdate_) ReserveDoubling(lateUpdaters_, OneMoreRoom(lateUpdateRoom_, lateUpdaters_.size()));
}

// Brings c in line with its enabled flag, its object's active state and destroying_, and does
// nothing when they already agree. c must have an owner. Awake depends only on the object being
// active, so a disabled component is awoken too.
void Engine::RefreshLive(Component& c) {
    SceneObject& o = *c.owner_;
    bool objectActive = !c.destroying_ && o.activeInHierarchy();
    if (objectActive && !c.awoken_) {
        // Set before Awake, which may itself cause another RefreshLive of c and must not be
        // entered twice.
        c.awoken_ = true;
        Call(c, "Awake", [&c] { c.Awake(); });
        // Awake may have destroyed c or switched its object off, so both are looked at again
        // instead of relying on the value from before the call.
        if (!c.alive()) return;
        objectActive = !c.destroying_ && c.owner_->activeInHierarchy();
    }
    bool shouldBeLive = objectActive && c.enabled_;
    if (shouldBeLive && !c.live_) {
        c.live_ = true;
        c.liveIndex_ = int(live_.size());
        live_.push_back(&c);
        if (c.callsUpdate_) {
            c.updateIndex_ = int(updaters_.size());
            updaters_.push_back(&c);
        }
        if (c.callsLateUpdate_) {
            c.lateUpdateIndex_ = int(lateUpdaters_.size());
            lateUpdaters_.push_back(&c);
        }
        // A component enabled during Update already stands in lateUpdaters_ when LateUpdate runs,
        // but it is skipped there because started_ is still false. Its Start comes in the next
        // step. If it is disabled and enabled again before that, startQueued_ prevents a second
        // entry.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(Ref<Component>(&c));
        }
        // Called last, with all slots filled in, so an OnEnable that disables its own component
        // finds consistent lists to leave.
        Call(c, "OnEnable", [&c] { c.OnEnable(); });
    } else if (!shouldBeLive && c.live_) {
        c.live_ = false;
        assert(live_[size_t(c.liveIndex_)] == &c && "live list: the component's slot holds another");
        // The slot is emptied, not erased: erasing would shift later components under a running
        // loop and make their stored indices wrong.
        live_[size_t(c.liveIndex_)] = nullptr;
        c.liveIndex_ = -1;
        assert((c.updateIndex_ < 0 || updaters_[size_t(c.updateIndex_)] == &c) &&
               (c.lateUpdateIndex_ < 0 || lateUpdaters_[size_t(c.lateUpdateIndex_)] == &c) &&
               "update lists: the component's slot holds another");
        if (c.updateIndex_ >= 0) updaters_[size_t(c.updateIndex_)] = nullptr;
        if (c.lateUpdateIndex_ >= 0) lateUpdaters_[size_t(c.lateUpdateIndex_)] = nullptr;
        c.updateIndex_ = c.lateUpdateIndex_ = -1;
        ++liveHoles_;
        Call(c, "OnDisable", [&c] { c.OnDisable(); });
    }
}

// Closes the holes and keeps the order, so callbacks still run in the order components became
// live: [A, null, B, null, C] becomes [A, B, C] with indices 0, 1, 2. A hole in an update list
// always comes with one in live_, so a zero count covers all three lists.
void Engine::CompactLive() {
    if (liveHoles_ == 0) return;
    auto compact = [](std::vector<Component*>& list, int Component::*index) {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r)
            if (Component* c = list[r]) {
                c->*index = int(w);
                list[w++] = c;
            }
        list.resize(w);
    };
    compact(live_, &Component::liveIndex_);
    compact(updaters_, &Component::updateIndex_);
    compact(lateUpdaters_, &Component::lateUpdateIndex_);
    assert(live_.size() >= updaters_.size() && live_.size() >= lateUpdaters_.size() && "the update lists hold only live components");
    liveHoles_ = 0;
}

// Keeps the id, not the pointer, so an object that is destroyed before the flush, or queued twice,
// is simply not found when its turn comes.
void Engine::QueueDestroy(Object* obj) { destroyQueue_.push_back(obj->id()); }

void Engine::FlushDestroys() {
    // OnDestroy may queue more; those go in the same flush (bounded, in case of a destroy loop).
    for (int round = 0; round < 8 && !destroyQueue_.empty(); ++round) {
        // Callbacks append to destroyQueue_ while the batch is walked, so the two must be separate
        // lists. An object queued by an OnDestroy in the first round is destroyed in the second.
        destroyBatch_.swap(destroyQueue_);
        for (ObjectId id : destroyBatch_) {
            Object* obj = Object::Find(id);
            if (auto* o = dynamic_cast<SceneObject*>(obj))
                DestroyNow(*o);
            else if (auto* c = dynamic_cast<Component*>(obj))
                DestroyNow(*c);
        }
        destroyBatch_.clear();
    }
    assert(destroyQueue_.empty() && "OnDestroy keeps queueing destroys: a destroy loop");
}

// For an object, looks through its whole subtree, since freeing it would free the children too.
bool Engine::IsBusy(Object& obj) {
    if (auto* c = dynamic_cast<Component*>(&obj)) return c->busy_ > 0;
    auto* o = dynamic_cast<SceneObject*>(&obj);
    if (!o) return false;
    for (auto* c : o->components_)
        if (c->busy_ > 0) return true;
    for (int i = 0; i < o->transform().childCount(); ++i)
        if (IsBusy(o->transform().GetChild(i)->sceneObject())) return true;
    return false;
}

// Works in passes over the whole tree: everything is marked, then each component is disabled and
// loses its routines, and only then does OnDestroy run. An OnDestroy therefore finds the rest of
// the tree already disabled. Components are held as Refs because a callback may destroy one before
// its turn.
void Engine::DestroyNow(SceneObject& obj) {
    if (obj.destroying_) return;
    obj.StructureChanged();  // its components stop being found from here on
    BorrowedList<Ref<Component>> comps;
    obj.ForEachInSubtree([&](SceneObject& o) {
        o.destroying_ = true;
        for (auto* c : o.components_) {
            c->destroying_ = true;
            comps->push_back(c);
        }
    });
    for (auto& r : *comps)
        if (Component* c = r.get()) {
            // With destroying_ set, this can only take the component out of the live lists; it
            // cannot awaken or enable it.
            RefreshLive(*c);
            routines_->StopAll(*c);
        }
    for (auto& r : *comps)
        if (Component* c = r.get(); c && c->awoken_) Call(*c, "OnDestroy", [c] { c->OnDestroy(); });
    // A callback may have destroyed a parent and this tree with it, in which case there is nothing
    // left to unlink.
    if (!obj.alive()) return;
    obj.StructureChanged();  // out of the tree (a watcher may have looked in OnDestroy)
    if (Transform* p = obj.transform().parent()) {
        auto& ch = p->children_;
        ch.erase(std::find(ch.begin(), ch.end(), &obj.transform()));
        ++transformChanges;
    } else if (Scene* s = obj.scene()) {
        s->roots_.erase(std::find(s->roots_.begin(), s->roots_.end(), &obj));
    }
    obj.transform().parent_ = nullptr;
    if (IsBusy(obj)) {
        // A callback of this tree is on the stack: retire every id now, free the memory later.
        obj.ForEachInSubtree([](SceneObject& o) {
            o.Retire();
            o.transform().Retire();
            for (auto* c : o.components_) c->Retire();
        });
        // Only the root is listed, as Release reaches the children from it.
        zombieObjects_.push_back(&obj);
        return;
    }
    Release(obj);
}

// The two lists do not overlap: a component listed here was already erased from its owner's
// components_, so releasing the owner does not release it again.
void Engine::FreeZombies() {
    for (auto* o : zombieObjects_) Release(*o);
    zombieObjects_.clear();
    for (auto* c : zombieComponents_) Release(*c);
    zombieComponents_.clear();
}

void Engine::Release(SceneObject& obj) {
    // Children first, back to front, as the destructor frees them, so ids retire in the same order.
    auto& children = obj.transform_->children_;
    while (!children.empty()) {
        Transform* child = children.back();
        children.pop_back();
        // The child is cut off on both sides before its release, because parent and child may
        // differ in whether they are pooled, and neither may reach the other afterwards.
        child->parent_ = nullptr;
        Release(child->sceneObject());
    }
    if (!obj.pool_) {
        delete &obj;
        return;
    }
    obj.StructureChanged();
    // Components go back to their own pools, while the transform stays with its object; CopyObject
    // enlists the two together again.
    for (Component* c : obj.components_) Release(*c);
    obj.components_.clear();
    obj.transform_->Retire();
    obj.Retire();
    ObjectPool& pool = *obj.pool_;
    pool.free.push_back(&obj);
    // The largest number ever free at once. If three are free, one is taken and one comes back, it
    // stays at 3.
    pool.highWater = std::max(pool.highWater, pool.free.size());
}

void Engine::Release(Component& c) {
    if (!c.pool_) {
        delete &c;
        return;
    }
    c.Retire();
    ObjectPool& pool = *c.pool_;
    pool.free.push_back(&c);
    pool.highWater = std::max(pool.highWater, pool.free.size());
}

// Objects and components keep the address of their pool in pool_, so a pool must stay where it is
// while they exist.
ObjectPool& Engine::NewPool() { return pools_.emplace_back(); }

// Copies one object without its components or children; the caller adds those. The copy is
// inactive whatever proto is, so it has to be activated afterwards. detached matters only without
// a parent: the copy is then in no scene, as Keep expects.
SceneObject* Engine::CopyObject(const SceneObject& proto, Transform* parent, ObjectPool& pool, bool detached) {
    SceneObject* o;
    if (!pool.free.empty()) {
        o = static_cast<SceneObject*>(pool.free.back());
        pool.free.pop_back();
        o->Enlist();
        o->transform_->Enlist();
        o->name = proto.name;
        o->rootScene_ = nullptr;
        o->destroying_ = o->persistent_ = false;
        o->watched_ = false;  // as a new object: the UI watches what it finds
        assert(o->components_.empty() && "a pooled object comes back without components");
    } else {
        o = new SceneObject();
        o->name = proto.name;
        o->pool_ = &pool;
    }
    o->layer = proto.layer;
    o->tag = proto.tag;
    o->activeSelf_ = false;
    o->transform_->ResetAs(*proto.transform_);
    if (parent) {
        if (parent->owner_.watched_) ++watchedStructureVersion;  // as Create does
        o->transform_->parent_ = parent;
        parent->children_.push_back(o->transform_.get());
    } else if (!detached) {
        Scene& s = scenes_->activeScene();
        s.roots_.push_back(o);
        o->rootScene_ = &s;
    }
    return o;
}

// A pool must serve a single component type, because assign writes proto into storage that an
// earlier make created.
Component* Engine::CopyComponent(SceneObject& obj, const Component& proto, ObjectPool& pool,
                                 Component* (*make)(const Component&), void (*assign)(Component&, const Component&)) {
    Component* c;
    if (!pool.free.empty()) {
        c = static_cast<Component*>(pool.free.back());
        pool.free.pop_back();
        c->Enlist();
        assign(*c, proto);
    } else {
        c = make(proto);
        c->pool_ = &pool;
    }
    obj.Attach(c, proto.typeName_);
    return c;
}

// A kept tree is in no scene's root list, so the engine's destructor does not meet it there; it
// lives until DropKept or FreePools.
void Engine::Keep(SceneObject& root) {
    assert(!root.transform().parent() && "only a root is kept outside the scenes");
    if (Scene* s = root.rootScene_) {
        s->roots_.erase(std::find(s->roots_.begin(), s->roots_.end(), &root));
        root.rootScene_ = nullptr;
    }
    kept_.push_back(&root);
}

void Engine::DropKept(SceneObject& root) {
    auto it = std::find(kept_.begin(), kept_.end(), &root);
    assert(it != kept_.end() && "dropping a tree the engine does not keep");
    kept_.erase(it);
    DestroyNow(root);
}

// Kept trees go first, since destroying them can put more storage into the pools. Pooled objects
// have no components or children left, so deleting each entry frees nothing twice.
void Engine::FreePools() {
    while (!kept_.empty()) DropKept(*kept_.back());
    for (ObjectPool& p : pools_) {
        for (Object* o : p.free) delete o;
        p.free.clear();
    }
}

void Engine::DestroyNow(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    c.owner_->StructureChanged();
    RefreshLive(c);
    routines_->StopAll(c);
    if (c.awoken_) Call(c, "OnDestroy", [&c] { c.OnDestroy(); });
    if (!c.alive()) return;
    auto& v = c.owner_->components_;
    v.erase(std::find(v.begin(), v.end(), &c));
    c.owner_->StructureChanged();  // gone from the list (a watcher may have looked in OnDestroy)
    // This is the case of a component destroyed from its own Update: its id is retired at once,
    // but the storage must last until that call has returned.
    if (c.busy_ > 0) {
        c.Retire();
        zombieComponents_.push_back(&c);
        return;
    }
    Release(c);
}

// The count is taken up front, so a component that becomes live during the pass is not notified.
// Components that have not started yet are.
void Engine::NotifyPause(bool paused) {
    for (size_t i = 0, n = live_.size(); i < n; ++i)
        if (Component* c = live_[i]) Call(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
}

void Engine::NotifyQuit() {
    for (size_t i = 0, n = live_.size(); i < n; ++i)
        if (Component* c = live_[i]) Call(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
}

void Engine::LogException(Component& c, const char* what, const char* message) {
    Log::Error(std::string("exception in ") + c.typeName() + "." + what + " on '" + (c.owner_ ? c.owner_->name : "?") +
               "': " + message);
}

}  // namespace engine
