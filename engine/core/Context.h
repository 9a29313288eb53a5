#pragma once
// The engine's mutable state, reached from static names through one thread-local pointer.
//
// Every piece of state the engine and the game change at run time belongs to one Context (the base
// of Engine): the object table, the clocks, the random source, the change counters here, and one
// EngineState per module (physics world, nav world, input, UI, channels, singletons...), made on
// first use and destroyed with the engine. A static facade (Time::deltaTime, Physics::Raycast,
// GlobalCallbacks::LevelLoadedDlg) reads the current thread's engine, so each thread may run an
// engine of its own and a new Engine is a clean world. Only immutable data is shared between them.
#include <cassert>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Object;
class Context;

// Base of the state a module keeps per engine. A state type S needs a public default constructor;
// State<S>() makes it on first use, and the engine destroys states in reverse order of making.
class EngineState {
public:
    virtual ~EngineState() = default;
};

// The frame's clocks (Time reads them).
struct TimeState {
    float deltaTime = 0;          // dt x timeScale
    float unscaledDeltaTime = 0;  // dt as stepped
    double time = 0;              // sum of deltaTime
    double unscaledTime = 0;      // sum of unscaledDeltaTime (the real-time clock of routines)
    float timeScale = 1;
    float fixedDeltaTime = 1.0f / 60.0f;
    int64_t frameCount = 0;
};

namespace detail {
// The engine of this thread (null when none). Constant-initialised, so a read is one load.
inline constinit thread_local Context* currentContext = nullptr;
// Hands out state slots; each state type takes one at start-up.
int NewStateSlot();
template <class S>
inline const int stateSlot = NewStateSlot();
}  // namespace detail

class Context {
public:
    static constexpr int kMaxStates = 256;

    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The module state of type S, made on first use.
    template <class S>
    S& State() {
        static_assert(std::is_base_of_v<EngineState, S>, "a state type derives from EngineState");
        if (EngineState* s = states_[detail::stateSlot<S>]) return static_cast<S&>(*s);
        return static_cast<S&>(Make(detail::stateSlot<S>, [] { return std::unique_ptr<EngineState>(new S()); }));
    }
    // The state of type S if it was made, else null.
    template <class S>
    S* FindState() const {
        return static_cast<S*>(states_[detail::stateSlot<S>]);
    }

    // Object table: slot i holds the live object with index i, or null; index 0 is never used, so
    // a zero id means null.
    struct ObjectSlot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<ObjectSlot> objects;
    std::vector<uint32_t> freeObjects;

    TimeState time;
    uint32_t random[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};

    // Bumped whenever any transform changes; renderers use it to skip unchanged work.
    uint64_t transformChanges = 0;
    // Source of Transform world stamps.
    uint64_t worldStamps = 0;
    // Bumped whenever any object gains or loses a component or changes parent.
    uint64_t structureVersion = 0;
    // Bumped whenever any object's own active flag changes.
    uint64_t activeVersion = 0;
    // Bumped by the structure changes of watched objects (SceneObject::WatchStructure).
    uint64_t watchedStructureVersion = 0;

protected:
    Context();
    // Destroys the module states, newest first; objects must be gone by then.
    ~Context();
    // Makes this the current thread's engine (asserts that the thread has none).
    void MakeCurrent();
    void ReleaseCurrent();
    void DestroyStates();

private:
    EngineState& Make(int slot, std::unique_ptr<EngineState> (*make)());
    EngineState* states_[kMaxStates] = {};
    std::vector<std::pair<int, std::unique_ptr<EngineState>>> made_;  // (slot, state) in order of making
};

// The current thread's engine; asserts when there is none.
inline Context& Current() {
    assert(detail::currentContext && "no Engine on this thread");
    return *detail::currentContext;
}
inline bool HasCurrent() { return detail::currentContext != nullptr; }

// The current engine's state of type S (see Context::State).
template <class S>
S& State() {
    return Current().State<S>();
}
template <>
inline Context& State<Context>() {
    return Current();
}
template <>
inline TimeState& State<TimeState>() {
    return Current().time;
}

namespace detail {
template <class M>
struct MemberOf;
template <class S, class T>
struct MemberOf<T S::*> {
    using State = S;
    using Value = T;
};
}  // namespace detail

// A static name for one field of per-engine state, e.g.
//   static constexpr PerEngine<&TimeState::deltaTime> deltaTime{};
// Reads and writes go to the current engine's copy, so `Time::deltaTime * speed` and
// `Time::timeScale = 0` read as plain statics. A copy (`auto t = Time::time`, or a by-value
// parameter of a template) holds the value read at the copy, as a copy of a plain static would.
template <auto Member>
class PerEngine {
public:
    using StateType = typename detail::MemberOf<decltype(Member)>::State;
    using Value = typename detail::MemberOf<decltype(Member)>::Value;

    constexpr PerEngine() = default;
    PerEngine(const PerEngine& o) : copied_(true), value_(o.get()) {}
    const PerEngine& operator=(const PerEngine& o) const {
        get() = o.get();
        return *this;
    }

    Value& get() const { return copied_ ? value_ : State<StateType>().*Member; }
    operator Value&() const { return get(); }
    Value* operator->() const { return &get(); }

    template <class U>
    Value& operator=(U&& v) const {
        return get() = std::forward<U>(v);
    }
    template <class U>
    Value& operator+=(const U& v) const {
        return get() += v;
    }
    template <class U>
    Value& operator-=(const U& v) const {
        return get() -= v;
    }
    template <class U>
    Value& operator*=(const U& v) const {
        return get() *= v;
    }
    Value& operator++() const { return ++get(); }
    Value operator++(int) const { return get()++; }

private:
    bool copied_ = false;
    mutable Value value_{};
};

// Arithmetic with a per-engine field reads its value first, so templates that deduce from both
// operands (glm's `vec3 * float`) see the value's own type.
#define VORREL_PER_ENGINE_OPERATOR(op)                                                           \
    template <auto M, class U>                                                                   \
    auto operator op(const PerEngine<M>& a, const U& b)->decltype(a.get() op b) {                \
        return a.get() op b;                                                                     \
    }                                                                                            \
    template <class U, auto M>                                                                   \
    auto operator op(const U& a, const PerEngine<M>& b)->decltype(a op b.get()) {                \
        return a op b.get();                                                                     \
    }                                                                                            \
    template <auto M, auto N>                                                                    \
    auto operator op(const PerEngine<M>& a, const PerEngine<N>& b)->decltype(a.get() op b.get()) { \
        return a.get() op b.get();                                                               \
    }
VORREL_PER_ENGINE_OPERATOR(+)
VORREL_PER_ENGINE_OPERATOR(-)
VORREL_PER_ENGINE_OPERATOR(*)
VORREL_PER_ENGINE_OPERATOR(/)
#undef VORREL_PER_ENGINE_OPERATOR

}  // namespace engine
