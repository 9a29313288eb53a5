#pragma once

namespace engine {

// A member that copies of its owner do not take: a copy starts with T{}, an assignment leaves it
// as it is. For storage a reused component refills instead of allocating anew.
template <class T>
struct Kept {
    T value{};
    Kept() = default;
    Kept(const Kept&) {}
    Kept& operator=(const Kept&) { return *this; }
};

}  // namespace engine
