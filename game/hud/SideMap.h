#pragma once
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "game/units/SnakeAllegiance.h"

// A small map keyed by the identity of a side record, in insertion order. The order matters: sides
// that tie are ranked by it, and it must not depend on where the records happen to be allocated.
// Holding the records keeps them alive for the HUD after their units are gone.
template <class V>
class SideMap {
public:
    using Side = ZevurEzad::Units::SnakeAllegiance;
    struct Entry {
        std::shared_ptr<Side> side;
        V value;
    };

    V* Find(const Side* side) {
        for (auto& e : entries_)
            if (e.side.get() == side) return &e.value;
        return nullptr;
    }
    const V* Find(const Side* side) const { return const_cast<SideMap*>(this)->Find(side); }
    bool Contains(const Side* side) const { return Find(side) != nullptr; }
    void Set(std::shared_ptr<Side> side, V value) {
        if (V* v = Find(side.get()))
            *v = std::move(value);
        else
            entries_.push_back({std::move(side), std::move(value)});
    }
    void Erase(const Side* side) {
        std::erase_if(entries_, [side](const Entry& e) { return e.side.get() == side; });
    }
    void Clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};
