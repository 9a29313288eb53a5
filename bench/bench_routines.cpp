// Routine resumption: 10,000 suspended routines resumed every frame.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"
#include "engine/core/Engine.h"

namespace {

using namespace engine;

// Adds nothing to Component; it only gives the routines an owner to be started on.
class Host : public Component {};

// Never returns, so the number of suspended routines stays at n for the whole run.
Routine Forever(int* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame();
    }
}

// The same loop through the timed wait, to compare its cost with NextFrame.
Routine Timed(int* counter) {
    for (;;) {
        ++*counter;
        co_await WaitForSeconds(0);
    }
}

template <Routine (*Make)(int*)>
void BM_ResumeRoutines(benchmark::State& state) {
    const int n = int(state.range(0));
    Engine engine;
    auto* host = SceneObject::Create("host")->AddComponent<Host>();
    int counter = 0;
    for (int i = 0; i < n; ++i) host->StartRoutine(Make(&counter));
    engine.Step(1 / 60.f);  // warm up the wait lists
    // The count is taken after the warm-up, so starting the routines does not show up in
    // allocs_per_frame.
    int64_t frames = 0, allocBefore = AllocationCount();
    for (auto _ : state) {
        engine.Step(1 / 60.f);
        ++frames;
    }
    int64_t allocs = AllocationCount() - allocBefore;
    state.SetItemsProcessed(state.iterations() * n);
    // An inverted rate is seconds per resume: a frame of 500 us with 10,000 routines gives 5e-8,
    // which is 50 ns.
    state.counters["ns_per_resume"] =
        benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = double(allocs) / double(frames);
    benchmark::DoNotOptimize(counter);
}

BENCHMARK(BM_ResumeRoutines<Forever>)->Name("ResumeNextFrame")->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResumeRoutines<Timed>)->Name("ResumeWaitForSeconds")->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
