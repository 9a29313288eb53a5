#pragma once
#include <deque>
#include <vector>

#include "engine/core/Context.h"

namespace engine {

namespace detail {
// The engine's spare lists of T; a deque, so lending another never moves one already lent.
template <class T>
struct SpareLists : EngineState {
    std::deque<std::vector<T>> lists;
    size_t lent = 0;
};
}  // namespace detail

// A list of T lent by the current engine for one scope and given back, empty, at its end. Its
// capacity stays with the engine, so a walk that collects into it allocates only while the lists
// grow to their working size. A scope inside another's callbacks borrows the next list.
template <class T>
class BorrowedList {
public:
    BorrowedList() : lists_(State<detail::SpareLists<T>>()) {
        if (lists_.lent == lists_.lists.size()) lists_.lists.emplace_back();
        list_ = &lists_.lists[lists_.lent++];
    }
    ~BorrowedList() {
        list_->clear();
        --lists_.lent;
    }
    BorrowedList(const BorrowedList&) = delete;
    BorrowedList& operator=(const BorrowedList&) = delete;

    std::vector<T>& operator*() { return *list_; }
    std::vector<T>* operator->() { return list_; }

private:
    detail::SpareLists<T>& lists_;
    std::vector<T>* list_;
};

}  // namespace engine
