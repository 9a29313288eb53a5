#pragma once
// Internal to the engine: the pool of suspended routines and their wait lists.
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();

    static RoutineScheduler* current();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle h);
    void StopAll(Component& owner);
    bool Running(RoutineHandle h) const;

    // Step 5: routines waiting for a frame, seconds or a condition. Step 8: end-of-frame waits.
    void ResumeFrame();
    void ResumeEndOfFrame();

    size_t activeCount() const { return active_; }

    // Called by the awaiters (through routine_detail).
    void Suspend(uint32_t slot, WaitKind kind, double param, const std::function<bool()>* until, RoutineHandle awaited);
    void Finished(uint32_t slot);
    void Failed(uint32_t slot);

private:
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        uint32_t generation = 1;
        uint32_t prev = 0, next = 0;  // owner's routine list
        WaitKind wait = WaitKind::None;
        bool inUse = false;
        bool running = false;
        bool done = false;
        bool stopRequested = false;
        double wake = 0;
        const std::function<bool()>* until = nullptr;
        RoutineHandle waiter;  // routine waiting for this one
    };
    struct Entry {
        uint32_t index, generation;
    };
    uint32_t Alloc(Component& owner, Routine::Handle h);
    void Free(uint32_t i);
    void Resume(uint32_t i);
    void WakeWaiter(Slot& s);
    bool Ready(const Slot& s) const;
    void Resumed(std::vector<Entry>& list, std::vector<Entry>& keep, bool endOfFrame);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<Entry> frameWait_, frameBusy_;
    std::vector<Entry> endWait_, endBusy_;
    size_t active_ = 0;
};

}  // namespace engine
