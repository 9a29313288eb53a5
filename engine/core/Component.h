#pragma once
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct ObjectPool;

// Behaviour attached to a scene object. Lifecycle: Awake once when its object is first active;
// OnEnable each time it becomes live (enabled and active in hierarchy); Start once before its first
// Update; OnDisable each time it stops being live and before destruction; OnDestroy last.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, object active in hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const { return live_; }

    // The registered type name (as written in scene files).
    const std::string& typeName() const;

    // Runs the routine to its first suspension; it then belongs to this component. Returns a null
    // handle (and logs a warning) when the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}
    // Preloading calls it on pooled copies that were never awake: grows the lists the first life
    // would grow (to what the fields say it needs), and does nothing else, so no later lifecycle
    // step notices. A reused copy keeps the storage.
    virtual void Reserve() {}

    // Internal, for whoever constructs a T: notes which per-frame callbacks T replaces, so the frame
    // loop skips the empty ones without touching the component.
    // &T::Update names the class that declares it: still Component's means T keeps the empty one.
    // When it cannot be named from here (not public, overloaded), T counts as replacing it.
    template <class T>
    void NoteOverrides() {
        using Callback = void (Component::*)();
        if constexpr (requires { &T::Update; }) callsUpdate_ = !std::is_same_v<decltype(&T::Update), Callback>;
        if constexpr (requires { &T::LateUpdate; }) callsLateUpdate_ = !std::is_same_v<decltype(&T::LateUpdate), Callback>;
    }

protected:
    // A copy has the original's type, enabled flag and callbacks and is new to the lifecycle: not
    // attached, never awoken or started. Assigning does the same to a retired component.
    Component(const Component& other);
    Component& operator=(const Component& other);

private:
    friend class SceneObject;
    friend class Engine;
    friend class RoutineScheduler;

    SceneObject* owner_ = nullptr;
    ObjectPool* pool_ = nullptr;  // where its storage goes when destroyed (null: freed)
    const std::string* typeName_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool destroying_ = false;
    bool startQueued_ = false;
    int busy_ = 0;                      // callbacks of this component on the stack
    int liveIndex_ = -1;                // slot in the engine's live list
    int updateIndex_ = -1;              // slots in its Update and LateUpdate lists
    int lateUpdateIndex_ = -1;
    uint32_t firstRoutine_ = 0;         // head of this component's routine list (0 = none)
    bool callsUpdate_ = true;           // unknown types are called
    bool callsLateUpdate_ = true;
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
}  // namespace engine
