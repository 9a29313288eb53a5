#pragma once
#include <cstddef>
#include <functional>

#include "engine/core/Object.h"

namespace engine {

// A handle to an engine object: reads as null once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The object, or null when absent or destroyed.
    T* get() const { return ptr_ && Object::Find(id_) == static_cast<const Object*>(ptr_) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    ObjectId id() const { return id_; }

    // Identity compare: two refs to the same (possibly destroyed) object are equal.
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    T* ptr_ = nullptr;
    ObjectId id_{};
};

// Down-cast that keeps the handle's identity.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& r) const {
        return std::hash<uint64_t>()((uint64_t(r.id().index) << 32) | r.id().generation);
    }
};
