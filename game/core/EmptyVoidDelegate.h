#pragma once
#include "game/core/DelegateChannel.h"

namespace CallbackGenerics {

// A channel without payload. Handlers: void OnSomething().
class EmptyVoidDelegate : public DelegateChannel<> {
public:
    constexpr EmptyVoidDelegate() = default;

    // Removes the last equal handler (an unknown one changes nothing). On an empty list it still
    // asks the registry to drop this channel, which clears an entry left by an absent handler.
    void Unregister(const OnDelegatedAction& i_callback) {
        if (!RemoveLast(i_callback)) CallbacksHolder::UnregisterDelegate(this);
    }
};

}  // namespace CallbackGenerics
