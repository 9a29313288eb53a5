#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/TypeName.h"

// Base of a component class T (class T : public KelvaneSingleton<T>) of which one instance lives for
// the whole app run, across scene loads. The first instance to wake registers itself and moves its
// object to the persistent scene; a later one is discarded. A destroyed instance counts as none.
template <class T>
class KelvaneSingleton : public engine::Component {
public:
    // The instance, or null (with the error "spawn instance first") when there is none. Never
    // creates one: callers that may run first test exists().
    static T* instance() {
        if (!exists()) {
            engine::Log::Error("spawn instance first");
            return nullptr;
        }
        return _instance().get();
    }
    static bool exists() { return bool(_instance()); }

    // Creates an object named after T with a T on it, unless an instance exists (logged as an error).
    static void SpawnInstance() {
        if (exists()) {
            engine::Log::Error("Instance already spawned for " + _instance()->sceneObject().name);
            return;
        }
        engine::SceneObject::Create(TypeName<T>())->template AddComponent<T>();
    }

protected:
    // The deriving class's set-up, called once when this instance becomes the instance.
    virtual void OnAwake() = 0;

    void Awake() final {
        if (!exists()) {
            _instance() = static_cast<T*>(this);
            engine::DontDestroyOnLoad(sceneObject());
            OnAwake();
            return;
        }
        engine::Log::Warning("KelvaneSingleton awake with existing instance for scene object " + sceneObject().name +
                             " singleton script: " + TypeName<T>());
        // The object cannot be deleted inside its own Awake, so it is switched off now (none of its
        // components runs again) and removed at the end of the frame.
        sceneObject().SetActive(false);
        engine::Destroy(&sceneObject());
    }

private:
    // The registered instance, one per engine.
    struct Registered : engine::EngineState {
        engine::Ref<T> instance;
    };
    static engine::Ref<T>& _instance() { return engine::State<Registered>().instance; }
};
