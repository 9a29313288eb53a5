#pragma once
#include <algorithm>
#include <cassert>
#include <vector>

#include "engine/core/Capacity.h"
#include "engine/core/Context.h"

namespace engine {

// The live components of one type, in the order they became live, so per-frame code need not walk
// the scene. A component calls Add in OnEnable and Remove in OnDisable. One list per engine.
template <class T>
class LiveList {
public:
    static const std::vector<T*>& All() { return List(); }
    static void Add(T* c) { List().push_back(c); }
    // Room for one more preloaded copy's component (its Reserve calls it), so spawning grows nothing.
    static void ReserveOneMore() {
        Items& s = State<Items>();
        ReserveDoubling(s.items, OneMoreRoom(s.room, s.items.size()));
    }
    static void Remove(T* c) {
        auto& l = List();
        auto end = std::remove(l.begin(), l.end(), c);
        assert(l.end() - end <= 1 && "live list: a component added twice");
        l.erase(end, l.end());
    }

private:
    struct Items : EngineState {
        std::vector<T*> items;
        size_t room = 0;
    };
    static std::vector<T*>& List() { return State<Items>().items; }
};

}  // namespace engine
