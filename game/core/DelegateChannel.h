#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "game/core/CallbacksHolder.h"
#include "game/core/DelegateHandler.h"
#include "game/core/RemovableDelegate.h"

namespace CallbackGenerics {

// The handler list shared by both channel kinds. The list is copied on every change and a running
// notification holds the list it started with, so handlers may register and unregister (themselves
// or others) while being notified. Notifying allocates nothing.
template <class... Args>
class DelegateChannel : public RemovableDelegate {
public:
    using OnDelegatedAction = DelegateHandler<Args...>;

    constexpr DelegateChannel() = default;

    // Adds the handler at the end. A channel whose list was empty enters the registry first, even
    // when the handler is absent (an absent handler itself is not listed).
    void Register(const OnDelegatedAction& i_callback) {
        if (!delegateCallback) CallbacksHolder::RegisterDelegate(this);
        if (!i_callback) return;
        auto next = delegateCallback ? std::make_shared<std::vector<OnDelegatedAction>>(*delegateCallback)
                                     : std::make_shared<std::vector<OnDelegatedAction>>();
        next->push_back(i_callback);
        delegateCallback = std::move(next);
    }

    // Calls every handler listed when the call starts, in order of registration. A handler's
    // exception leaves this call; the handlers after it are not called.
    void NotifyAction(Args... i_message) const {
        std::shared_ptr<const std::vector<OnDelegatedAction>> list = delegateCallback;
        if (!list) return;
        for (const OnDelegatedAction& handler : *list) handler(i_message...);
    }

    void UnregisterAll() override { delegateCallback.reset(); }

    // The current handlers, in order of registration.
    const std::vector<OnDelegatedAction>& handlers() const {
        static const std::vector<OnDelegatedAction> none;
        return delegateCallback ? *delegateCallback : none;
    }
    bool empty() const { return !delegateCallback; }

protected:
    // Removes the last equal handler; leaves the registry when the list becomes empty.
    // Returns false when the list was already empty.
    bool RemoveLast(const OnDelegatedAction& i_callback) {
        if (!delegateCallback) return false;
        const auto& list = *delegateCallback;
        auto found = std::find(list.rbegin(), list.rend(), i_callback);
        if (found == list.rend()) return true;
        if (list.size() == 1) {
            delegateCallback.reset();
            CallbacksHolder::UnregisterDelegate(this);
            return true;
        }
        auto next = std::make_shared<std::vector<OnDelegatedAction>>();
        next->reserve(list.size() - 1);
        auto skip = std::prev(found.base());
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it != skip) next->push_back(*it);
        delegateCallback = std::move(next);
        return true;
    }

    // Null while no handler is registered.
    std::shared_ptr<const std::vector<OnDelegatedAction>> delegateCallback;
};

}  // namespace CallbackGenerics
