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

// What the lists of a world may hold once every preloaded copy is live: each copy's Reserve adds
// one to the larger of this and the number live now (a copy is live at most once).
inline size_t OneMoreRoom(size_t& room, size_t live) {
    room = std::max(room, live) + 1;
    return room;
}

}  // namespace engine
