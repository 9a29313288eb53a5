#pragma once
#include "game/core/DelegateChannel.h"

namespace CallbackGenerics {

// A channel with one payload value. Handlers: void OnSomething(T i_param) (or any parameter T
// converts to, such as const T& or engine::Ref for a pointer payload).
template <class T>
class GenericVoidDelegate : public DelegateChannel<T> {
public:
    using typename DelegateChannel<T>::OnDelegatedAction;

    constexpr GenericVoidDelegate() = default;

    // Removes the last equal handler (an unknown one changes nothing); an empty list returns at once.
    void Unregister(const OnDelegatedAction& i_callback) { this->RemoveLast(i_callback); }
};

}  // namespace CallbackGenerics
