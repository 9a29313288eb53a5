#pragma once

namespace CallbackGenerics {

// Base of every event channel, so the registry can empty them all without knowing their payloads.
class RemovableDelegate {
public:
    constexpr RemovableDelegate() = default;
    RemovableDelegate(const RemovableDelegate&) = delete;
    RemovableDelegate& operator=(const RemovableDelegate&) = delete;
    // A channel that goes away leaves the registry, so the registry never holds a dangling entry.
    virtual ~RemovableDelegate();

    // Drops every handler. Leaves the registry alone.
    virtual void UnregisterAll() = 0;
};

}  // namespace CallbackGenerics
