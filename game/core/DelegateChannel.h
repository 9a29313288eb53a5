#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "game/core/CallbacksHolder.h"
#include "game/core/DelegateHandler.h"
#include "game/core/RemovableDelegate.h"

namespace CallbackGenerics {

// The handler list shared by both channel kinds. A running notification holds the list it started
// with, and a change while one runs copies the list, so handlers may register and unregister
// (themselves or others) while being notified. Otherwise a change edits the list in place, and an
// emptied list keeps its storage for the next handler: registering and unregistering in steady
// play allocates nothing once the list has held as many. Notifying allocates nothing.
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
        Writable().push_back(i_callback);
    }

    // Calls every handler listed when the call starts, in order of registration. A handler's
    // exception leaves this call; the handlers after it are not called.
    void NotifyAction(Args... i_message) const {
        std::shared_ptr<const List> list = delegateCallback;
        if (!list) return;
        for (const OnDelegatedAction& handler : *list) handler(i_message...);
    }

    void UnregisterAll() override { delegateCallback.reset(); }

    // Room for n handlers, made now (when the scene loads): registrations up to n, and the copy a
    // change during a notification makes, then allocate nothing.
    void Reserve(size_t n) {
        if (delegateCallback && delegateCallback.use_count() == 1) delegateCallback->reserve(n);
        if (!spare_) spare_ = std::make_shared<List>();
        if (spare_.use_count() == 1) spare_->reserve(n);
    }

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
            if (delegateCallback.use_count() == 1) {
                delegateCallback->clear();
                spare_ = std::move(delegateCallback);
            }
            delegateCallback.reset();
            CallbacksHolder::UnregisterDelegate(this);
            return true;
        }
        const auto at = std::prev(found.base()) - list.begin();
        List& edited = Writable();
        edited.erase(edited.begin() + at);
        return true;
    }

    using List = std::vector<OnDelegatedAction>;
    // Null while no handler is registered.
    std::shared_ptr<List> delegateCallback;

private:
    // The list to change: in place unless a running notification holds it (then a copy, into the
    // spare storage when no notification holds that), the spare storage when there is no list.
    List& Writable() {
        const bool spareFree = spare_ && spare_.use_count() == 1;
        if (!delegateCallback) {
            if (spareFree) {
                spare_->clear();
                delegateCallback = std::move(spare_);
            } else {
                delegateCallback = std::make_shared<List>();
            }
        } else if (delegateCallback.use_count() > 1) {
            if (spareFree) {
                spare_->assign(delegateCallback->begin(), delegateCallback->end());
                // The held list becomes the spare; it is free again once the notification ends.
                delegateCallback.swap(spare_);
            } else {
                delegateCallback = std::make_shared<List>(*delegateCallback);
            }
        }
        return *delegateCallback;
    }
    std::shared_ptr<List> spare_;  // an emptied list's storage, kept for the next handler
};

}  // namespace CallbackGenerics
