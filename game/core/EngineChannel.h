#pragma once
#include <utility>

#include "engine/core/Context.h"
#include "game/core/DelegateHandler.h"

namespace CallbackGenerics {

namespace detail {
template <auto Member>
using ChannelType = typename engine::detail::MemberOf<decltype(Member)>::Value;
// NotifyAction with the channel's own parameter types, so a braced payload still converts.
template <class Self, class Handler>
struct NotifyOf;
template <class Self, class... Args>
struct NotifyOf<Self, DelegateHandler<Args...>> {
    void NotifyAction(Args... i_message) const { static_cast<const Self&>(*this).get().NotifyAction(i_message...); }
};
}  // namespace detail

// A static name for a channel that each engine keeps for itself, e.g.
//   struct Channels : engine::EngineState { EmptyVoidDelegate BattleStarted; };
//   static constexpr EngineChannel<&Channels::BattleStarted> BattleStarted{};
// Every call goes to the current engine's channel, so `GlobalCallbacks::BattleStarted.Register(h)`
// reads as a static channel while two engines on two threads never share a handler.
template <auto Member>
class EngineChannel
    : public detail::NotifyOf<EngineChannel<Member>, typename detail::ChannelType<Member>::OnDelegatedAction> {
public:
    using Channel = detail::ChannelType<Member>;
    using OnDelegatedAction = typename Channel::OnDelegatedAction;

    constexpr EngineChannel() = default;
    EngineChannel(const EngineChannel&) = delete;
    EngineChannel& operator=(const EngineChannel&) = delete;

    // The current engine's channel.
    Channel& get() const { return engine::State<typename engine::detail::MemberOf<decltype(Member)>::State>().*Member; }
    operator Channel&() const { return get(); }
    // The channel's address, as for a plain static channel.
    Channel* operator&() const { return &get(); }

    void Register(const OnDelegatedAction& i_callback) const { get().Register(i_callback); }
    void Unregister(const OnDelegatedAction& i_callback) const { get().Unregister(i_callback); }
    void UnregisterAll() const { get().UnregisterAll(); }
    const auto& handlers() const { return get().handlers(); }
    bool empty() const { return get().empty(); }
};

}  // namespace CallbackGenerics
