#pragma once
#include <algorithm>
#include <cstddef>

namespace engine {

// Room for n, doubling the capacity when it has to grow: a list refilled every frame from a count
// that grows one spawn at a time then allocates a few times a match instead of at every spawn
// (reserve alone fits it exactly).
template <class List>
void ReserveDoubling(List& list, size_t n) {
    if (list.capacity() < n) list.reserve(std::max(n, 2 * list.capacity()));
}

}  // namespace engine
