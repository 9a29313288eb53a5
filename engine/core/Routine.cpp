#include "engine/core/Routine.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// Coroutine frames come from a pool of the engine, by size class (64-byte steps), carved out of
// chunks that double per class: a match whose routines keep growing in number allocates a few
// times, not once per frame. Each block starts with a header naming its pool, so a frame freed
// while another engine is current, or after its own is gone, still goes back to the right place;
// a pool whose engine ended lives on until its last frame is freed. Under ASan frames go straight
// to the heap so a use after the end of a routine is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
constexpr std::size_t kFrameStep = 64, kFrameClasses = 32;
constexpr std::size_t kHeader = alignof(std::max_align_t);  // keeps the frame itself aligned
constexpr std::size_t kFirstChunkBlocks = 32, kChunkBytes = std::size_t(1) << 20;
// Classes whose first chunk the pool makes at once (frames up to 1 KB), and those that a crowd's
// short routines take (up to 128 bytes; ReserveRoutineFrames).
constexpr std::size_t kEagerClasses = 16, kCrowdClasses = 2;
struct FreeFrame {
    FreeFrame* next;
};
struct FramePool;
struct FrameHeader {
    FramePool* pool;  // null: a block of its own on the heap
};
static_assert(sizeof(FrameHeader) <= kHeader);

struct FramePool {
    FreeFrame* freeFrames[kFrameClasses] = {};
    std::size_t blocks[kFrameClasses] = {};  // made so far per class
    std::size_t crowdRoom[kCrowdClasses] = {};  // frames asked for by ReserveRoutineFrames
    void* chunks = nullptr;                  // each chunk's first word links the next
    std::size_t live = 0;                    // blocks handed out and not yet given back
    bool orphaned = false;                   // its engine is gone

    FramePool() {
        // The first routine of each size in play then allocates nothing.
        if (kPoolFrames)
            for (std::size_t c = 0; c < kEagerClasses; ++c) Grow(c);
    }
    ~FramePool() {
        while (chunks) {
            void* next = *static_cast<void**>(chunks);
            ::operator delete(chunks);
            chunks = next;
        }
    }
    void Grow(std::size_t c, std::size_t atLeast = 0) {
        std::size_t stride = kHeader + (c + 1) * kFrameStep;
        std::size_t n = std::max({kFirstChunkBlocks, blocks[c], atLeast});
        n = std::max<std::size_t>(1, std::min(n, kChunkBytes / stride));
        auto* chunk = static_cast<unsigned char*>(::operator new(kHeader + n * stride));
        *reinterpret_cast<void**>(chunk) = chunks;
        chunks = chunk;
        for (std::size_t i = n; i-- > 0;) {
            unsigned char* block = chunk + kHeader + i * stride;
            reinterpret_cast<FrameHeader*>(block)->pool = this;
            auto* f = reinterpret_cast<FreeFrame*>(block + kHeader);
            f->next = freeFrames[c];
            freeFrames[c] = f;
        }
        blocks[c] += n;
    }
};

// The engine's scheduler and its pool of frames.
struct Routines : EngineState {
    RoutineScheduler* scheduler = nullptr;
    FramePool* pool = new FramePool();
    ~Routines() override {
        pool->orphaned = true;
        if (pool->live == 0) delete pool;
    }
};
RoutineScheduler* Scheduler() { return State<Routines>().scheduler; }
// Waits issued at t + s resume at the first frame whose clock reaches it; the slack absorbs float sums.
constexpr double kClockSlack = 1e-6;
}  // namespace

bool RoutineHandle::running() const {
    if (!HasCurrent()) return false;
    RoutineScheduler* s = Scheduler();
    return s && s->Running(*this);
}

void Routine::promise_type::FinalAwaiter::await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
    routine_detail::Finished(h.promise().slot);
}

// Called inside the handler of the escaped exception. The coroutine then goes on to its final
// suspend, so a failed routine counts as finished and its waiter continues.
void Routine::promise_type::unhandled_exception() { routine_detail::Failed(slot); }

namespace {

// Rounds up to whole steps, counted from zero: 64 bytes give class 0, 65 to 128 give class 1, and
// 2048 gives class 31, the last one pooled.
std::size_t FrameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep - 1; }
}  // namespace

void ReserveRoutineFrames(std::size_t n) {
    if (!kPoolFrames || !HasCurrent()) return;
    FramePool& pool = *State<Routines>().pool;
    for (std::size_t c = 0; c < kCrowdClasses; ++c) {
        pool.crowdRoom[c] += n;
        const std::size_t want = kFirstChunkBlocks + pool.crowdRoom[c];
        if (pool.blocks[c] < want) pool.Grow(c, want - pool.blocks[c]);
    }
}

void* Routine::promise_type::operator new(std::size_t size) {
    if (!kPoolFrames) return ::operator new(size);
    std::size_t c = FrameClass(size);
    if (c >= kFrameClasses || !HasCurrent()) {
        auto* block = static_cast<unsigned char*>(::operator new(kHeader + size));
        reinterpret_cast<FrameHeader*>(block)->pool = nullptr;
        return block + kHeader;
    }
    FramePool& pool = *State<Routines>().pool;
    if (!pool.freeFrames[c]) pool.Grow(c);
    FreeFrame* f = pool.freeFrames[c];
    pool.freeFrames[c] = f->next;
    ++pool.live;
    return f;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!kPoolFrames) {
        ::operator delete(frame);
        return;
    }
    unsigned char* block = static_cast<unsigned char*>(frame) - kHeader;
    FramePool* pool = reinterpret_cast<FrameHeader*>(block)->pool;
    if (!pool) {
        ::operator delete(block);
        return;
    }
    std::size_t c = FrameClass(size);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = pool->freeFrames[c];
    pool->freeFrames[c] = f;
    if (--pool->live == 0 && pool->orphaned) delete pool;
}

namespace routine_detail {
void Suspend(uint32_t slot, WaitKind kind, double param, const std::function<bool()>* until, RoutineHandle awaited) {
    Scheduler()->Suspend(slot, kind, param, until, awaited);
}
void Finished(uint32_t slot) noexcept { Scheduler()->Finished(slot); }
void Failed(uint32_t slot) { Scheduler()->Failed(slot); }
}  // namespace routine_detail

RoutineScheduler::RoutineScheduler() {
    RoutineScheduler*& scheduler = State<Routines>().scheduler;
    assert(!scheduler && "one routine scheduler per engine");
    scheduler = this;
    slots_.resize(1);  // slot 0 means "none"
    slots_.reserve(1024);
    free_.reserve(1024);
    for (auto* v : {&frameWait_, &frameBusy_, &endWait_, &endBusy_}) v->reserve(1024);
}

RoutineScheduler::~RoutineScheduler() {
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].inUse && slots_[i].handle) slots_[i].handle.destroy();
    State<Routines>().scheduler = nullptr;
}

RoutineScheduler* RoutineScheduler::current() { return HasCurrent() ? Scheduler() : nullptr; }

uint32_t RoutineScheduler::Alloc(Component& owner, Routine::Handle h) {
    uint32_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        i = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[i];
    assert(!s.inUse && "routine slot handed out twice");
    s.handle = h;
    s.owner = &owner;
    s.inUse = true;
    s.prev = 0;
    s.next = owner.firstRoutine_;
    if (s.next) slots_[s.next].prev = i;
    owner.firstRoutine_ = i;
    ++active_;
    return i;
}

void RoutineScheduler::Free(uint32_t i) {
    Slot& s = slots_[i];
    assert(s.inUse && "routine slot freed twice");
    assert((s.prev ? slots_[s.prev].next == i : !s.owner || s.owner->firstRoutine_ == i) &&
           (!s.next || slots_[s.next].prev == i) && "owner's routine list: the links around the slot are broken");
    if (s.prev)
        slots_[s.prev].next = s.next;
    else if (s.owner)
        s.owner->firstRoutine_ = s.next;
    if (s.next) slots_[s.next].prev = s.prev;
    uint32_t gen = s.generation + 1;
    s = Slot{};
    s.generation = gen;
    free_.push_back(i);
    --active_;
}

bool RoutineScheduler::Running(RoutineHandle h) const {
    if (h.index == 0 || h.index >= slots_.size()) return false;
    const Slot& s = slots_[h.index];
    return s.inUse && s.generation == h.generation && !s.done;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint32_t i = Alloc(owner, h);
    // The awaiters read the slot number from the promise, so it must be set before the first
    // resume.
    h.promise().slot = i;
    // Taken before Resume, because a routine that never suspends has already freed its slot by the
    // time Resume returns. The caller then gets a stale handle.
    RoutineHandle handle{i, slots_[i].generation};
    Resume(i);
    return handle;
}

// Runs the routine to its next suspension or its end. The owner is used again afterwards, so it
// must outlive the call.
void RoutineScheduler::Resume(uint32_t i) {
    Routine::Handle h = slots_[i].handle;
    Component* owner = slots_[i].owner;
    slots_[i].running = true;
    slots_[i].wait = WaitKind::None;
    ++owner->busy_;
    h.resume();
    --owner->busy_;
    Slot& s = slots_[i];  // the pool may have grown meanwhile
    s.running = false;
    if (s.done || s.stopRequested) {
        // A finished routine has already woken its waiter in Finished; only a stopped one still
        // has to.
        if (!s.done) WakeWaiter(s);
        slots_[i].handle.destroy();
        Free(i);
    }
}

void RoutineScheduler::Suspend(uint32_t slot, WaitKind kind, double param, const std::function<bool()>* until,
                               RoutineHandle awaited) {
    Slot& s = slots_[slot];
    Entry e{slot, s.generation};
    s.wait = kind;
    // Points at the condition inside the awaiter, which lives in the suspended frame, so it is
    // valid until the routine resumes or is destroyed.
    s.until = until;
    switch (kind) {
        case WaitKind::Seconds: s.wake = Time::time + param; break;
        case WaitKind::SecondsRealtime: s.wake = Time::unscaledTime + param; break;
        default: break;
    }
    if (kind == WaitKind::EndOfFrame) {
        endWait_.push_back(e);
    } else if (kind == WaitKind::Routine && Running(awaited)) {
        // The waiter gets no list entry; WakeWaiter on the awaited slot is what brings it back.
        slots_[awaited.index].waiter = {slot, s.generation};
    } else {
        // The awaited routine is already gone, so nothing would wake this one; it becomes a plain
        // one-frame wait.
        if (kind == WaitKind::Routine) s.wait = WaitKind::NextFrame;
        frameWait_.push_back(e);
    }
}

void RoutineScheduler::Finished(uint32_t slot) {
    Slot& s = slots_[slot];
    s.done = true;
    WakeWaiter(s);
}

void RoutineScheduler::Failed(uint32_t slot) {
    std::string what = "unknown exception";
    try {
        // Rethrows the exception being handled to learn its type, which works only while
        // unhandled_exception is on the stack.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Component* owner = slots_[slot].owner;
    Log::Error("exception in a routine of " + (owner ? owner->typeName() + " on '" + owner->sceneObject().name + "'" : std::string("?")) +
               ": " + what);
}

// Clears the link first, so a waiter is woken once. A waiter stopped in the meantime fails the
// Running check. Resuming it can grow the slot pool, so slot references must not be used
// afterwards.
void RoutineScheduler::WakeWaiter(Slot& s) {
    RoutineHandle w = s.waiter;
    s.waiter = {};
    if (!Running(w)) return;
    Slot& ws = slots_[w.index];
    if (ws.wait != WaitKind::Routine || ws.running) return;
    if (s.done)
        Resume(w.index);  // the waiter continues in the step its child finished
    else {
        ws.wait = WaitKind::NextFrame;  // child stopped: continue next frame, not inside the Stop call
        frameWait_.push_back({w.index, ws.generation});
    }
}

bool RoutineScheduler::Ready(const Slot& s) const {
    switch (s.wait) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds: return Time::time + kClockSlack >= s.wake;
        case WaitKind::SecondsRealtime: return Time::unscaledTime + kClockSlack >= s.wake;
        case WaitKind::Until: return !s.until || (*s.until)();
        case WaitKind::EndOfFrame: return true;
        default: return false;
    }
}

void RoutineScheduler::Resumed(std::vector<Entry>& list, std::vector<Entry>& busy, bool) {
    // Routines that suspend while this runs land in the fresh list and wait for the next pass.
    busy.swap(list);
    for (size_t k = 0; k < busy.size(); ++k) {
        Entry e = busy[k];
        if (e.index >= slots_.size()) continue;
        const Slot& s = slots_[e.index];
        // Stopping a routine leaves its entries in the lists. If slot 7 was at generation 3 and
        // has been freed, it is now at 4 and the entry {7, 3} is dropped here.
        if (!s.inUse || s.generation != e.generation || s.running || s.done) continue;
        bool ready;
        if (s.wait == WaitKind::Seconds) {
            ready = Time::time + kClockSlack >= s.wake;  // most entries: a timed wait, checked without a call
        } else {
            // A condition that throws ends its routine, and the entry is not put back; the other
            // entries are still processed.
            try {
                ready = Ready(s);
            } catch (const std::exception& ex) {
                Log::Error(std::string("exception in a WaitUntil condition: ") + ex.what());
                Stop({e.index, e.generation});
                continue;
            }
        }
        if (ready)
            Resume(e.index);
        else
            list.push_back(e);
    }
    busy.clear();
}

void RoutineScheduler::ResumeFrame() { Resumed(frameWait_, frameBusy_, false); }
void RoutineScheduler::ResumeEndOfFrame() { Resumed(endWait_, endBusy_, true); }

// Does nothing for a stale handle. Destroying the frame runs the destructors of the routine's
// locals.
void RoutineScheduler::Stop(RoutineHandle h) {
    if (!Running(h)) return;
    Slot& s = slots_[h.index];
    if (s.running) {
        s.stopRequested = true;  // torn down when it next suspends
        return;
    }
    // Must come before Free, which wipes the waiter link.
    WakeWaiter(s);
    slots_[h.index].handle.destroy();
    Free(h.index);
}

void RoutineScheduler::StopAll(Component& owner) {
    for (uint32_t i = owner.firstRoutine_; i;) {
        // Read first, because Stop may free the slot and clear its links. A routine that is
        // running now only gets marked and stays in the list.
        uint32_t next = slots_[i].next;
        Stop({i, slots_[i].generation});
        i = next;
    }
}

}  // namespace engine
