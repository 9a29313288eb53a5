#include "game/core/CallbacksHolder.h"

#include <algorithm>

#include "engine/core/Context.h"

namespace CallbackGenerics {
namespace {

// The registry of one engine.
struct Holder : engine::EngineState {
    std::vector<RemovableDelegate*> allDelegates;
};
std::vector<RemovableDelegate*>& List() { return engine::State<Holder>().allDelegates; }

}  // namespace

RemovableDelegate::~RemovableDelegate() { CallbacksHolder::Forget(this); }

void CallbacksHolder::RegisterDelegate(RemovableDelegate* i_delegate) { List().push_back(i_delegate); }

void CallbacksHolder::UnregisterDelegate(RemovableDelegate* i_delegate) {
    auto& list = List();
    if (auto it = std::find(list.begin(), list.end(), i_delegate); it != list.end()) list.erase(it);
}

void CallbacksHolder::UnregisterAllDelegates() {
    // Take the list first: whatever UnregisterAll does, it walks a list nobody else changes.
    std::vector<RemovableDelegate*> all;
    all.swap(List());
    for (RemovableDelegate* d : all) d->UnregisterAll();
}

const std::vector<RemovableDelegate*>& CallbacksHolder::allDelegates() { return List(); }

void CallbacksHolder::Forget(RemovableDelegate* i_delegate) {
    // A channel that goes with its engine (or after its registry) has no entry left to remove.
    if (!engine::HasCurrent()) return;
    if (Holder* h = engine::Current().FindState<Holder>()) std::erase(h->allDelegates, i_delegate);
}

}  // namespace CallbackGenerics
