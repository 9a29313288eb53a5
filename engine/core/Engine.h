#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Context.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

class RoutineScheduler;

// Hooks other engine modules plug into the frame (see Step).
enum class Phase { Input, Navigation, Physics, CameraRig, Render, EndOfFrame, SceneUnload };

// Where a frame's time goes, stage by stage; measured only while enabled (benchmarks turn it on).
struct FrameProfile {
    enum Stage { Input, Starts, Navigation, Physics, Update, Routines, LateUpdate, CameraRig, Render, EndOfFrame, Cleanup, Count };
    static constexpr const char* kNames[Count] = {"input", "start", "nav", "physics", "update", "routines",
                                                  "late_update", "camera_rig", "render", "end_of_frame", "cleanup"};
    bool enabled = false;
    double seconds[Count] = {};
};

// Owns the scenes and every module's state (Context) and drives one frame per Step. An engine
// becomes its thread's current engine when made, until destroyed; one per thread at a time.
class Engine : public Context {
public:
    Engine();
    ~Engine();

    // The current thread's engine; asserts when there is none.
    static Engine& Get() { return static_cast<Engine&>(Current()); }
    static bool Exists() { return HasCurrent(); }

    // One frame: time, input, Start, navigation, physics, Update, routines, LateUpdate, camera rig,
    // render, end-of-frame routines, pending destroys, pending scene load.
    void Step(float dt);
    // Draws the current state again without stepping (a paused window, a resize while paused).
    void Redraw();

    SceneManager& scenes() { return *scenes_; }
    RoutineScheduler& routines() { return *routines_; }

    // Runs the hook in its phase each frame, in order of registration. Returns an id for RemoveHook.
    int AddHook(Phase phase, std::function<void(float dt)> hook);
    void RemoveHook(int id);

    // Components that are live, in the order they became live (destroyed entries skipped).
    template <class F>
    void ForEachLive(F&& f) {
        for (size_t i = 0; i < live_.size(); ++i)
            if (live_[i]) f(*live_[i]);
    }
    // First component of the type on an active object, persistent scene first, depth-first.
    template <class T>
    T* FindObjectOfType() {
        for (Scene* s : {scenes_->persistent_.get(), scenes_->active_.get()})
            for (auto* root : s->roots())
                if (auto* t = root->GetComponentInChildren<T>(false)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        for (Scene* s : {scenes_->persistent_.get(), scenes_->active_.get()})
            for (auto* root : s->roots()) {
                auto part = root->GetComponentsInChildren<T>(false);
                out.insert(out.end(), part.begin(), part.end());
            }
        return out;
    }

    // Application notifications to every live component.
    void NotifyPause(bool paused);
    void NotifyQuit();

    // Request to end the main loop (Application::Quit).
    bool quitRequested = false;
    int exitCode = 0;  // what the process returns once the loop ends
    int64_t frame() const { return frame_; }
    FrameProfile profile;

    // Internal: lifecycle plumbing used by SceneObject and Component.
    void RefreshLive(Component& c);
    // Room in the live lists for one more component that goes live later (a preloaded copy's).
    void ReserveLiveOneMore(const Component& c);
    void QueueDestroy(Object* obj);
    void DestroyNow(SceneObject& obj);
    void DestroyNow(Component& c);
    // True while a callback or routine of the object (or of anything below it) is on the stack.
    bool IsBusy(Object& obj);
    // Runs a component callback, catching and logging exceptions; keeps the component busy meanwhile.
    template <class F>
    void Call(Component& c, const char* what, F&& f);

    // Internal: copies of prototypes (the template loader's instances) in pooled storage.
    // A pool that lives as long as the engine.
    ObjectPool& NewPool();
    // An inactive copy of proto's name, layer, tag and local pose, without components or children,
    // under parent (null: a root of the active scene, or of no scene when detached). Storage comes
    // from pool when it has some and goes back there when the copy is destroyed.
    SceneObject* CopyObject(const SceneObject& proto, Transform* parent, ObjectPool& pool, bool detached = false);
    // Attaches a copy of proto to obj: assign copies into reused storage, make into new storage.
    Component* CopyComponent(SceneObject& obj, const Component& proto, ObjectPool& pool,
                             Component* (*make)(const Component&), void (*assign)(Component&, const Component&));
    // Takes a root out of its scene and keeps it (a prototype): the engine frees it at its end,
    // after the scenes and before the module states, unless DropKept frees it first.
    void Keep(SceneObject& root);
    void DropKept(SceneObject& root);

private:
    void RunHooks(Phase phase, float dt);
    void StepStages(float dt);
    void RunStarts();
    void FlushDestroys();
    void FreeZombies();
    // Frees obj and its subtree, or returns the storage of pooled copies to their pools.
    void Release(SceneObject& obj);
    void Release(Component& c);
    void FreePools();
    void CompactLive();
    void LogException(Component& c, const char* what, const char* message);

    struct Hook {
        int id;
        Phase phase;
        std::function<void(float)> fn;
    };
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::vector<Hook> hooks_;
    int nextHook_ = 1;
    std::vector<Component*> live_;
    // The live components that have an Update or a LateUpdate, in the same order as live_.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    size_t liveHoles_ = 0;  // nulled slots in any of the three lists
    size_t liveRoom_ = 0, updateRoom_ = 0, lateUpdateRoom_ = 0;  // ReserveLiveOneMore
    std::vector<Ref<Component>> startQueue_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<ObjectId> destroyBatch_;
    // Destroyed while one of their callbacks was running: already gone for everyone, freed at step 9.
    std::vector<SceneObject*> zombieObjects_;
    std::vector<Component*> zombieComponents_;
    int64_t frame_ = 0;
    std::deque<ObjectPool> pools_;  // a deque, so pools never move
    std::vector<SceneObject*> kept_;
};

template <class F>
void Engine::Call(Component& c, const char* what, F&& f) {
    ++c.busy_;
    try {
        f();
    } catch (const std::exception& e) {
        LogException(c, what, e.what());
    } catch (...) {
        LogException(c, what, "unknown exception");
    }
    --c.busy_;
}

// Free-function shortcuts for the current engine's scene queries.
template <class T>
T* FindObjectOfType() {
    return Engine::Get().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    return Engine::Get().FindObjectsOfType<T>();
}

}  // namespace engine
