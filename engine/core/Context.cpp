#include "engine/core/Context.h"

#include <atomic>

namespace engine {

namespace detail {
int NewStateSlot() {
    // Slots are handed out while static data is set up, before any engine exists.
    static std::atomic<int> next{0};
    int slot = next++;
    assert(slot < Context::kMaxStates && "more state types than Context::kMaxStates");
    return slot;
}
}  // namespace detail

Context::Context() : objects(1) {
    objects.reserve(4096);
}

Context::~Context() { DestroyStates(); }

void Context::MakeCurrent() {
    assert(!detail::currentContext && "one Engine per thread at a time");
    detail::currentContext = this;
}

void Context::ReleaseCurrent() {
    if (detail::currentContext == this) detail::currentContext = nullptr;
}

void Context::DestroyStates() {
    // Newest first: a state made while another was set up may rely on it. A destructor that makes
    // a new state puts it at the end, so the loop takes it next.
    while (!made_.empty()) {
        auto [slot, s] = std::move(made_.back());
        made_.pop_back();
        s.reset();
        states_[slot] = nullptr;
    }
}

EngineState& Context::Make(int slot, std::unique_ptr<EngineState> (*make)()) {
    std::unique_ptr<EngineState> s = make();
    EngineState& ref = *s;
    states_[slot] = s.get();
    made_.emplace_back(slot, std::move(s));
    return ref;
}

}  // namespace engine
