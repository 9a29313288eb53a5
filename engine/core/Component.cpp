/*
 * Passes lifecycle and routine requests on to the engine. A changed enabled flag goes to
 * RefreshLive, which runs any resulting Awake, OnEnable or OnDisable before SetEnabled returns,
 * and routines go to the scheduler with this component as their owner.
 */
#include "engine/core/Component.h"

#include <cassert>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

Component::~Component() = default;

Component::Component(const Component& other)
    : Object(other),
      typeName_(other.typeName_),
      enabled_(other.enabled_),
      callsUpdate_(other.callsUpdate_),
      callsLateUpdate_(other.callsLateUpdate_) {}

// owner_ and pool_ stay as they were. pool_ must still name the list this storage goes back to at
// its next release, since it is set only when the component is first made.
Component& Component::operator=(const Component& other) {
    assert(!live_ && busy_ == 0 && firstRoutine_ == 0 && "only a retired component is copied into");
    Object::operator=(other);
    typeName_ = other.typeName_;
    enabled_ = other.enabled_;
    callsUpdate_ = other.callsUpdate_;
    callsLateUpdate_ = other.callsLateUpdate_;
    awoken_ = started_ = live_ = destroying_ = startQueued_ = false;
    liveIndex_ = updateIndex_ = lateUpdateIndex_ = -1;
    return *this;
}

Transform& Component::transform() const { return owner_->transform(); }

const std::string& Component::typeName() const {
    static const std::string unnamed = "Component";
    return typeName_ ? *typeName_ : unnamed;
}

// Without an owner only the flag changes; RefreshLive reads it once the component is attached and
// refreshed.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (owner_) Engine::Get().RefreshLive(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_ || !owner_->activeInHierarchy() || destroying_) {
        Log::Warning("Routine couldn't be started because the object '" + (owner_ ? owner_->name : std::string("?")) +
                     "' is inactive");
        return {};
    }
    return Engine::Get().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle h) { Engine::Get().routines().Stop(h); }

void Component::StopAllRoutines() { Engine::Get().routines().StopAll(*this); }

}  // namespace engine
