#pragma once
// dynamic_cast with its answer remembered per concrete type: GCC's dynamic_cast walks the class
// hierarchy and compares type names with strcmp, which per-frame component look-ups pay for often.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

namespace detail {
// Per (target, source) pair: concrete type -> offset from the source pointer, or "not a T".
// Direct-mapped; a collision only costs one real dynamic_cast. The answers are facts about types,
// the same for every engine, but a slot is two words written apart, so each thread keeps its own.
template <class T, class B>
struct CastMemo {
    static constexpr int kSlots = 128;
    static constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = kNotA;
    };
    static inline thread_local Slot slots[kSlots];
};
}  // namespace detail

// Same result as dynamic_cast<T*>(p) for a polymorphic p (null stays null).
template <class T, class B>
T* TypeCast(B* p) {
    if constexpr (std::is_base_of_v<T, B>) {
        return p;
    } else {
        if (!p) return nullptr;
        using Memo = detail::CastMemo<T, B>;
        const std::type_info* type = &typeid(*p);
        auto bits = reinterpret_cast<std::uintptr_t>(type);
        auto& slot = Memo::slots[((bits >> 3) ^ (bits >> 10)) % Memo::kSlots];
        if (slot.type == type)
            return slot.offset == Memo::kNotA ? nullptr
                                              : reinterpret_cast<T*>(reinterpret_cast<char*>(p) + slot.offset);
        T* t = dynamic_cast<T*>(p);
        slot.type = type;
        slot.offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(p) : Memo::kNotA;
        return t;
    }
}

}  // namespace engine
