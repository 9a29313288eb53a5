#pragma once
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// Base of a component class T (class T : public SceneSingleton<T>) of which one instance lives per
// scene. The newest one wins: it destroys the object of the one before (at the end of the frame)
// and takes its place. A destroyed instance counts as none.
template <class T>
class SceneSingleton : public engine::Component {
public:
    // The instance, or null (with the error "instance doesn't exiist") when there is none.
    static T* instance() {
        if (!exists()) {
            engine::Log::Error("instance doesn't exiist");
            return nullptr;
        }
        return _instance().get();
    }
    static bool exists() { return bool(_instance()); }

protected:
    // The deriving class's set-up, called once when this instance becomes the instance.
    virtual void OnAwake() = 0;

    void Awake() final {
        if (T* previous = _instance().get()) {
            // Two on one object: only the older component goes, not the object both live on.
            if (&previous->sceneObject() == &sceneObject())
                engine::Destroy(previous);
            else
                engine::Destroy(&previous->sceneObject());
        }
        _instance() = static_cast<T*>(this);
        OnAwake();
    }

private:
    // The registered instance, one per engine.
    struct Registered : engine::EngineState {
        engine::Ref<T> instance;
    };
    static engine::Ref<T>& _instance() { return engine::State<Registered>().instance; }
};
