#pragma once
#include <vector>

#include "game/core/RemovableDelegate.h"

namespace CallbackGenerics {

// Registry of every channel that currently has handlers, so all of them can be emptied at once.
// Each engine keeps its own (the channels of one engine never meet another's).
class CallbacksHolder {
public:
    CallbacksHolder() = delete;

    // Appends the channel (no test for presence: a channel may stand in the list more than once).
    static void RegisterDelegate(RemovableDelegate* i_delegate);
    // Removes the first occurrence of the channel, if any.
    static void UnregisterDelegate(RemovableDelegate* i_delegate);
    // UnregisterAll on every listed channel, in list order; then the list is cleared.
    static void UnregisterAllDelegates();

    // In order of entry.
    static const std::vector<RemovableDelegate*>& allDelegates();

private:
    friend class RemovableDelegate;
    // Removes every occurrence (a channel being destroyed).
    static void Forget(RemovableDelegate* i_delegate);
};

}  // namespace CallbackGenerics
