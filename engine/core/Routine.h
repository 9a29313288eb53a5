#pragma once
// All coroutine glue lives in this header, so a toolchain without <coroutine> only has to port one file.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
// The web toolchain's libc++ 13 keeps coroutines under std::experimental.
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;
class RoutineScheduler;

// Identifies a started routine; stale once the routine has ended or was stopped.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;

    // True while the routine is suspended or running.
    bool running() const;
    explicit operator bool() const { return running(); }
    bool operator==(const RoutineHandle&) const = default;

    // co_await handle: resume once that routine has finished (or was stopped).
    bool await_ready() const { return !running(); }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> h) const;
    void await_resume() const {}
};

// Room in the current engine's frame pool for n more short routines (frames up to 128 bytes) at
// once, made at load: n preloaded units that each run one later allocate nothing for it.
void ReserveRoutineFrames(std::size_t n);

// The return type of a stepped routine. Created suspended; Component::StartRoutine runs it.
class Routine {
public:
    struct promise_type {
        uint32_t slot = 0;  // scheduler slot, set when started
        // Frames come from a recycling pool: routines start and end every frame.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool valid() const { return bool(handle_); }
    // Gives the frame to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, Until, EndOfFrame, Routine };

// Scheduler entry points the awaiters use (implemented in Routine.cpp).
namespace routine_detail {
void Suspend(uint32_t slot, WaitKind kind, double param, const std::function<bool()>* until, RoutineHandle awaited);
void Finished(uint32_t slot) noexcept;
void Failed(uint32_t slot);
}  // namespace routine_detail

template <class P>
void RoutineHandle::await_suspend(coro::coroutine_handle<P> h) const {
    routine_detail::Suspend(h.promise().slot, WaitKind::Routine, 0, nullptr, *this);
}

// Resume in step 5 of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { routine_detail::Suspend(h.promise().slot, WaitKind::NextFrame, 0, nullptr, {}); }
    void await_resume() const noexcept {}
};

// Scaled game time: issued at time t, resumes in the first frame whose Time::time is at least t + seconds.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { routine_detail::Suspend(h.promise().slot, WaitKind::Seconds, seconds, nullptr, {}); }
    void await_resume() const noexcept {}
};

// As WaitForSeconds on the unscaled clock.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        routine_detail::Suspend(h.promise().slot, WaitKind::SecondsRealtime, seconds, nullptr, {});
    }
    void await_resume() const noexcept {}
};

// Resume in step 8 (after rendering) of this frame.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { routine_detail::Suspend(h.promise().slot, WaitKind::EndOfFrame, 0, nullptr, {}); }
    void await_resume() const noexcept {}
};

// Continues at once if the condition already holds, else checks it in step 5 of every later frame.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const {
        routine_detail::Suspend(h.promise().slot, WaitKind::Until, 0, &condition, {});
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
