/*
 * Checks when coroutines started on a component run, wait and end, with frames of 0.1 s. The
 * routines append to one shared trace or write the frame number through a pointer, and the tests
 * compare that record with the expected order after stepping the engine. Most of the order depends
 * on where a routine resumes within a frame: between Update and LateUpdate for an ordinary wait,
 * after LateUpdate for an end-of-frame wait. The last test leaves the fixture aside and controls
 * the lifetimes of two engines itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Shared by the free routines and the Host callbacks, so SetUp empties it; otherwise entries of an
// earlier test would show up in the comparisons.
std::vector<std::string> trace;

class Host : public Component {
public:
    bool recordFrames = false;  // trace Update/LateUpdate too
    void Update() override {
        if (recordFrames) trace.push_back("Update");
    }
    void LateUpdate() override {
        if (recordFrames) trace.push_back("LateUpdate");
    }
};

// Leaves n + 1 entries over n waits: Steps("a", 2) gives a0, a1, aend. With n = 0 it never
// suspends and leaves just the end entry. The tag is taken by value because the routine outlives
// the call that made it.
Routine Steps(std::string tag, int n) {
    for (int i = 0; i < n; ++i) {
        trace.push_back(tag + std::to_string(i));
        co_await NextFrame();
    }
    trace.push_back(tag + "end");
}

// The pointer is written after the wait, so its target must live until the routine resumes or is
// stopped.
Routine AfterSeconds(float s, int* frameOut) {
    co_await WaitForSeconds(s);
    *frameOut = int(Time::frameCount);
}

Routine AfterRealSeconds(float s, int* frameOut) {
    co_await WaitForSecondsRealtime(s);
    *frameOut = int(Time::frameCount);
}

Routine EndOfFrame() {
    trace.push_back("before");
    co_await WaitForEndOfFrame();
    trace.push_back("endOfFrame");
}

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        trace.clear();
        host = SceneObject::Create("host")->AddComponent<Host>();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Step(0.1f);
    }
    Engine engine;
    Host* host = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartAndEachWaitIsOneFrame) {
    RoutineHandle h = host->StartRoutine(Steps("a", 2));
    EXPECT_EQ(trace, (std::vector<std::string>{"a0"}));
    EXPECT_TRUE(h.running());
    Step();
    EXPECT_EQ(trace.back(), "a1");
    Step();
    EXPECT_EQ(trace.back(), "aend");
    EXPECT_FALSE(h.running());
    host->StopRoutine(h);  // stopping an ended routine does nothing
}

TEST_F(RoutineTest, ResumesAfterUpdateAndBeforeLateUpdate) {
    host->recordFrames = true;
    Step();  // host started
    trace.clear();
    host->StartRoutine(Steps("r", 1));
    Step();
    // r0 comes first because StartRoutine ran it before the frame began; the rest belongs to the
    // one step.
    EXPECT_EQ(trace, (std::vector<std::string>{"r0", "Update", "rend", "LateUpdate"}));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateSameFrame) {
    host->recordFrames = true;
    Step();
    trace.clear();
    // Starts a new routine in every Update, so the trace is cleared right before the frame under
    // test and the component is disabled at the end.
    struct Starter : Component {
        void Update() override { StartRoutine(EndOfFrame()); }
    };
    auto* s = host->sceneObject().AddComponent<Starter>();
    Step();  // Starter's Start
    trace.clear();
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"Update", "before", "LateUpdate", "endOfFrame"}));
    s->SetEnabled(false);
}

TEST_F(RoutineTest, WaitForSecondsCountsScaledTime) {
    struct Case {
        float scale;
        float seconds;
        int frame;  // frame count seen when it resumed (frames of 0.1 s)
    } cases[] = {
        {1.0f, 0.3f, 3},  // issued at t=0: resumes in the first frame whose time is >= 0.3
        {0.5f, 0.3f, 6},  // half speed: twice as many frames
        {1.0f, 0.0f, 1},  // zero still waits for the next frame
        {2.0f, 0.25f, 2},
    };
    for (auto& c : cases) {
        Time::timeScale = c.scale;
        int64_t base = Time::frameCount;
        // Stays -1 if the routine never resumes, which ends the loop after 20 frames and fails the
        // comparison.
        int frame = -1;
        host->StartRoutine(AfterSeconds(c.seconds, &frame));
        for (int i = 0; i < 20 && frame < 0; ++i) Step();
        // The frame number is 0-based, hence the + 1. In the last case a frame adds 0.2 s of
        // scaled time, so 0.25 s is first reached in the second frame: number base + 1, count 2.
        EXPECT_EQ(frame - base + 1, c.frame) << "scale " << c.scale << " seconds " << c.seconds;
    }
    // Puts the normal scale back so that the 2.0 of the last case does not carry on.
    Time::timeScale = 1;
}

TEST_F(RoutineTest, RealtimeWaitIgnoresTimeScale) {
    // At scale 0 a scaled wait would never end, so resuming at all shows that real time is
    // counted.
    Time::timeScale = 0;
    int frame = -1;
    host->StartRoutine(AfterRealSeconds(0.3f, &frame));
    Step(3);
    EXPECT_EQ(frame, 2);  // frameCount is 0-based while the third frame runs
    Time::timeScale = 1;
}

TEST_F(RoutineTest, WaitUntilContinuesAtOnceWhenTrue) {
    bool flag = true;
    // The flag comes in as a parameter because parameters are copied into the coroutine frame,
    // while captures stay in the lambda object. The bool itself must still outlive the routine.
    auto r = [](bool* f) -> Routine {
        co_await WaitUntil([f] { return *f; });
        trace.push_back("passed");
    };
    host->StartRoutine(r(&flag));
    EXPECT_EQ(trace, (std::vector<std::string>{"passed"}));
    flag = false;
    trace.clear();
    host->StartRoutine(r(&flag));
    Step(2);
    EXPECT_TRUE(trace.empty());
    flag = true;
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"passed"}));
}

TEST_F(RoutineTest, NestedWaitResumesWhenChildFinishes) {
    auto parent = [](Host* h) -> Routine {
        trace.push_back("p-start");
        co_await h->StartRoutine(Steps("c", 2));
        trace.push_back("p-after");
    };
    host->StartRoutine(parent(host));
    EXPECT_EQ(trace, (std::vector<std::string>{"p-start", "c0"}));
    Step();
    EXPECT_EQ(trace.back(), "c1");
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"p-start", "c0", "c1", "cend", "p-after"}));  // parent goes on in the child's last step
}

TEST_F(RoutineTest, NestedChildThatNeverSuspendsDoesNotBlock) {
    auto parent = [](Host* h) -> Routine {
        // The child is already finished when it is awaited, so the parent goes straight on and the
        // whole trace exists without a single Step.
        co_await h->StartRoutine(Steps("c", 0));
        trace.push_back("p-after");
    };
    host->StartRoutine(parent(host));
    EXPECT_EQ(trace, (std::vector<std::string>{"cend", "p-after"}));
}

TEST_F(RoutineTest, StoppingChildLetsParentGoOnNextFrame) {
    RoutineHandle child;
    // The child's handle is handed out through the pointer during the parent's first step, so the
    // test can stop the child while the parent waits on it.
    auto parent = [](Host* h, RoutineHandle* c) -> Routine {
        *c = h->StartRoutine(Steps("c", 5));
        co_await *c;
        trace.push_back("p-after");
    };
    host->StartRoutine(parent(host, &child));
    host->StopRoutine(child);
    EXPECT_FALSE(child.running());
    Step();
    EXPECT_EQ(trace.back(), "p-after");
}

TEST_F(RoutineTest, StopAndStopAllEndSuspendedRoutines) {
    RoutineHandle a = host->StartRoutine(Steps("a", 10));
    RoutineHandle b = host->StartRoutine(Steps("b", 10));
    host->StopRoutine(a);
    Step();
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(b.running());
    host->StopAllRoutines();
    EXPECT_FALSE(b.running());
    EXPECT_EQ(engine.routines().activeCount(), 0u);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesDisablingDoesNot) {
    RoutineHandle h = host->StartRoutine(Steps("a", 10));
    host->SetEnabled(false);
    Step();
    EXPECT_TRUE(h.running());
    host->SetEnabled(true);
    host->sceneObject().SetActive(false);
    // Deactivation ends the routine at once, with no Step in between.
    EXPECT_FALSE(h.running());
    LogCapture log;
    // A start on an inactive object gives a handle that is not running, and a warning instead of
    // an exception.
    EXPECT_FALSE(host->StartRoutine(Steps("b", 1)).running());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, OwnerDestroyedEndsItsRoutines) {
    RoutineHandle h = host->StartRoutine(Steps("a", 10));
    Destroy(&host->sceneObject());
    // The checks follow a full frame, so they do not depend on Destroy acting at once.
    Step();
    EXPECT_FALSE(h.running());
    EXPECT_EQ(engine.routines().activeCount(), 0u);
}

TEST_F(RoutineTest, StopAllFromInsideRoutineEndsItAtItsNextWait) {
    auto r = [](Host* h) -> Routine {
        h->StopAllRoutines();
        trace.push_back("still-running");
        co_await NextFrame();
        trace.push_back("never");
    };
    RoutineHandle h = host->StartRoutine(r(host));
    // The handle already reports the end, although the body went on to its next wait after the
    // stop. The Step below shows that nothing resumes it.
    EXPECT_FALSE(h.running());
    Step();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "never"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "still-running"), 1);
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineWithALogLine) {
    LogCapture log;
    auto r = []() -> Routine {
        // The wait moves the throw out of StartRoutine and into the engine's frame, which must
        // come through it and return normally.
        co_await NextFrame();
        throw std::runtime_error("bad step");
    };
    RoutineHandle h = host->StartRoutine(r());
    Step();
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(log.Has(LogLevel::Error, "bad step"));
}

// Frames come from chunks of a pool of the engine: routines alive at once past a chunk keep their
// own locals, and a frame that outlives its engine (or is freed while another engine is current)
// is given back without touching freed memory.
Routine Holds(int value, int* sum) {
    // Used on both sides of the waits, so the array has to live in the coroutine frame;
    // overlapping frames would change the sum.
    int mine[8];
    for (int& m : mine) m = value;
    co_await NextFrame();
    co_await NextFrame();
    for (int m : mine) *sum += m;
}

TEST(RoutineFrames, ManyAtOnceAndFramesOutlivingTheirEngine) {
    // Created before either engine of this test and released after both are gone.
    Routine made_without_engine = Steps("none", 1);
    // Declared outside the blocks so that the frames made under the first engine are still held
    // after it is destroyed.
    Routine outlives_to_nothing, outlives_to_other;
    {
        Engine first;
        Host* host = SceneObject::Create("host")->AddComponent<Host>();
        int sum = 0, expected = 0;
        for (int i = 1; i <= 300; ++i) {
            host->StartRoutine(Holds(i, &sum));
            expected += 8 * i;
        }
        // Two frames finish both waits and the third is spare. The sum should be 8 * (1 + ... +
        // 300) = 361200.
        for (int f = 0; f < 3; ++f) first.Step(0.1f);
        EXPECT_EQ(sum, expected) << "a frame overlapped another";
        outlives_to_nothing = Steps("a", 1);
        outlives_to_other = Steps("b", 1);
    }
    // Assigning an empty Routine releases the old frame, here while neither engine of the test
    // exists.
    outlives_to_nothing = Routine();
    {
        Engine second;
        outlives_to_other = Routine();  // back to the first engine's pool, which it then frees
        Host* host = SceneObject::Create("host")->AddComponent<Host>();
        int sum = 0;
        for (int i = 0; i < 100; ++i) host->StartRoutine(Holds(1, &sum));
        for (int f = 0; f < 3; ++f) second.Step(0.1f);
        // 100 routines add 8 ones each, which shows that the second engine's frames are intact
        // after the foreign one was given back.
        EXPECT_EQ(sum, 800);
    }
    made_without_engine = Routine();
}

}  // namespace
