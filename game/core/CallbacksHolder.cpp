#include "game/core/CallbacksHolder.h"

#include <algorithm>

namespace CallbackGenerics {
namespace {

std::vector<RemovableDelegate*>& List() {
    // Never freed: static channels leave the registry from their destructors at exit, and must
    // find it still standing whatever the destruction order.
    static auto* list = new std::vector<RemovableDelegate*>();
    return *list;
}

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

void CallbacksHolder::Forget(RemovableDelegate* i_delegate) { std::erase(List(), i_delegate); }

}  // namespace CallbackGenerics
