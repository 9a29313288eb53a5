#pragma once
#include <cstring>
#include <type_traits>

#include "engine/core/Object.h"

namespace CallbackGenerics {

// A channel handler: a receiver plus one of its member functions (or a free function).
// Two handlers are equal when receiver and function are the same, so a component can build a
// fresh value for Unregister and still remove the one it registered. A default handler is absent.
// A receiver that is an engine Object is skipped once it has been destroyed instead of being
// called through a dangling pointer.
template <class... Args>
class DelegateHandler {
public:
    constexpr DelegateHandler() = default;

    template <class C, class B, class... P>
        requires(std::is_base_of_v<B, C> && !std::is_const_v<C> && std::is_invocable_v<void (B::*)(P...), B*, Args...>)
    DelegateHandler(C* receiver, void (B::*member)(P...)) {
        Bind<B>(receiver, member);
    }
    template <class C, class B, class... P>
        requires(std::is_base_of_v<B, C> && std::is_invocable_v<void (B::*)(P...) const, const B*, Args...>)
    DelegateHandler(C* receiver, void (B::*member)(P...) const) {
        Bind<B>(receiver, member);
    }
    DelegateHandler(void (*function)(Args...)) {
        if (!function) return;
        Store(function);
        invoke_ = &CallFree;
        kind_ = &Kind<decltype(function)>::tag;
    }

    explicit operator bool() const { return invoke_ != nullptr; }

    void operator()(Args... args) const {
        if (!invoke_ || (object_ && engine::Object::Find(objectId_) != object_)) return;
        invoke_(receiver_, fn_, args...);
    }

    friend bool operator==(const DelegateHandler& a, const DelegateHandler& b) {
        return a.receiver_ == b.receiver_ && a.kind_ == b.kind_ && std::memcmp(a.fn_, b.fn_, sizeof a.fn_) == 0;
    }

private:
    using Invoke = void (*)(void* receiver, const unsigned char* fn, Args...);
    template <class T>
    struct Kind {
        static constexpr char tag = 0;  // one address per function-pointer type
    };

    template <class B, class C, class M>
    void Bind(C* receiver, M member) {
        if (!receiver || !member) return;
        // Normalised to the class that declares the member, so base and derived pointers compare equal.
        const B* self = receiver;
        receiver_ = const_cast<void*>(static_cast<const void*>(self));
        Store(member);
        invoke_ = &CallMember<B, M>;
        kind_ = &Kind<M>::tag;
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            object_ = receiver;
            objectId_ = object_->id();
        }
    }
    template <class F>
    void Store(F f) {
        static_assert(sizeof(F) <= sizeof(fn_) && std::is_trivially_copyable_v<F>);
        std::memcpy(fn_, &f, sizeof f);
    }
    template <class B, class M>
    static void CallMember(void* receiver, const unsigned char* fn, Args... args) {
        M member;
        std::memcpy(&member, fn, sizeof member);
        (static_cast<B*>(receiver)->*member)(args...);
    }
    static void CallFree(void*, const unsigned char* fn, Args... args) {
        void (*function)(Args...);
        std::memcpy(&function, fn, sizeof function);
        function(args...);
    }

    void* receiver_ = nullptr;
    Invoke invoke_ = nullptr;
    const void* kind_ = nullptr;
    const engine::Object* object_ = nullptr;
    engine::ObjectId objectId_{};
    alignas(void*) unsigned char fn_[3 * sizeof(void*)] = {};
};

}  // namespace CallbackGenerics
