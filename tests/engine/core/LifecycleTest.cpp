/*
 * Pins down the order in which the engine calls a component's callbacks, from creation through
 * activation and frames to destruction, and how handles and scene loads behave around it. Probe
 * components append each callback to one shared list, and the tests compare slices of that list
 * with the expected sequence. Hooks on the probes let a test create, destroy or throw from inside
 * a callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Global rather than a fixture member, so that a probe can write to it without knowing the test,
// even while the engine is being torn down.
std::vector<std::string> events;

// Records every callback as "<name>.<callback>".
class Probe : public Component {
public:
    std::string name;  // set from the object's name at creation
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onAwake;
    void Awake() override {
        // Taken before the event is recorded, as MakeProbe can set the name only after
        // AddComponent has already run Awake.
        name = sceneObject().name;
        events.push_back(name + ".Awake");
        // Runs after the event is recorded, so a hook that destroys the object still leaves its
        // Awake in the list.
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { events.push_back(name + ".OnEnable"); }
    void Start() override { events.push_back(name + ".Start"); }
    void Update() override {
        events.push_back(name + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { events.push_back(name + ".LateUpdate"); }
    void OnDisable() override { events.push_back(name + ".OnDisable"); }
    void OnDestroy() override { events.push_back(name + ".OnDestroy"); }
};

Probe* MakeProbe(const std::string& name, Transform* parent = nullptr, bool active = true) {
    auto* o = SceneObject::Create(SceneObjectDef{.name = name, .parent = parent, .active = active});
    auto* p = o->AddComponent<Probe>();
    // Needed for inactive objects, whose Awake has not run yet and so has not set the name.
    p->name = name;
    return p;
}

class LifecycleTest : public ::testing::Test {
protected:
    // Drops events left by the previous test, including those its engine caused while being
    // destroyed.
    void SetUp() override { events.clear(); }
    // Hands out the list and empties it, so each comparison sees just what happened since the last
    // one.
    std::vector<std::string> Take() { return std::exchange(events, {}); }
    Engine engine;
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, CreationToDestructionInOrder) {
    Probe* p = MakeProbe("a");
    EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"}));
    engine.Step(0.1f);
    EXPECT_EQ(Take(), (V{"a.Start", "a.Update", "a.LateUpdate"}));
    Destroy(&p->sceneObject());
    EXPECT_TRUE(Ref<Probe>(p));  // still there until the end of the frame
    engine.Step(0.1f);
    // Destroy waits for the end of the frame, so the object gets one more full update before it is
    // disabled.
    EXPECT_EQ(Take(), (V{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsNextFrame) {
    Probe* spawner = MakeProbe("s");
    bool spawned = false;
    spawner->onUpdate = [&](Probe&) {
        // The exchange sets the flag and returns its old value, so the spawner makes one object
        // and not one per frame.
        if (!std::exchange(spawned, true)) MakeProbe("n");
    };
    engine.Step(0.1f);
    // The new object wakes in the middle of the spawner's update but takes no further part in this
    // frame: not even LateUpdate reaches it before its Start.
    EXPECT_EQ(Take(), (V{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "n.Awake", "n.OnEnable", "s.LateUpdate"}));
    engine.Step(0.1f);
    EXPECT_EQ(Take(), (V{"n.Start", "s.Update", "n.Update", "s.LateUpdate", "n.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationBeforeAwake) {
    Probe* p = MakeProbe("a", nullptr, false);
    engine.Step(0.1f);
    EXPECT_TRUE(Take().empty());
    p->sceneObject().SetActive(true);
    EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"}));
    p->sceneObject().SetActive(false);
    // Switched off and on again before the first frame with it active, which shows that Start is
    // still due afterwards and comes once.
    p->sceneObject().SetActive(true);
    EXPECT_EQ(Take(), (V{"a.OnDisable", "a.OnEnable"}));  // Awake only once
    engine.Step(0.1f);
    EXPECT_EQ(Take(), (V{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwakeButNotEnabled) {
    auto* o = SceneObject::Create("a", nullptr);
    // Deactivated before the component is added, otherwise AddComponent would run Awake and
    // OnEnable before SetEnabled(false) could take effect.
    o->SetActive(false);
    auto* p = o->AddComponent<Probe>();
    p->name = "a";
    p->SetEnabled(false);
    o->SetActive(true);
    EXPECT_EQ(Take(), (V{"a.Awake"}));
    engine.Step(0.1f);
    EXPECT_TRUE(Take().empty());  // no Start while disabled
    p->SetEnabled(true);
    engine.Step(0.1f);
    EXPECT_EQ(Take(), (V{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesWholeSubtree) {
    Probe* parent = MakeProbe("p");
    Probe* child = MakeProbe("c", &parent->transform());
    Take();
    parent->sceneObject().SetActive(false);
    EXPECT_EQ(Take(), (V{"p.OnDisable", "c.OnDisable"}));
    // Deactivating the parent leaves the child's own flag alone; it is the state derived from its
    // ancestors that turns false.
    EXPECT_TRUE(child->sceneObject().activeSelf());
    EXPECT_FALSE(child->sceneObject().activeInHierarchy());
}

TEST_F(LifecycleTest, RefReadsNullAfterDestroyAndSlotReuse) {
    Probe* p = MakeProbe("a");
    Ref<Probe> r(p);
    Ref<SceneObject> ro(&p->sceneObject());
    DestroyImmediate(&p->sceneObject());
    EXPECT_FALSE(r);
    EXPECT_FALSE(ro);
    EXPECT_EQ(r.get(), nullptr);
    Probe* q = MakeProbe("b");  // likely reuses the freed slots
    // A handle to the old probe must stay null even if a new one now occupies the same slot.
    EXPECT_FALSE(r);
    EXPECT_TRUE(Ref<Probe>(q));
}

TEST_F(LifecycleTest, ChildrenGoWithTheirParent) {
    Probe* parent = MakeProbe("p");
    Ref<Probe> child(MakeProbe("c", &parent->transform()));
    Take();
    DestroyImmediate(&parent->sceneObject());
    EXPECT_FALSE(child);
    // The whole subtree is disabled before anything in it is destroyed, so an OnDisable can still
    // count on its relatives.
    EXPECT_EQ(Take(), (V{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateOfSelfInsideItsOwnCallbacks) {
    // In Awake (a duplicate removing itself) and in Update: gone at once, the caller returns safely.
    bool stillReadable = false;
    Probe* p = MakeProbe("a");
    Ref<Probe> r(p);
    p->onUpdate = [&](Probe& self) {
        DestroyImmediate(&self.sceneObject());
        // Reading the name after the destroy is the point: the memory has to last until the
        // running callback returns, though handles already read null.
        stillReadable = !Ref<Probe>(&self) && self.name == "a";  // memory valid, handle null
    };
    engine.Step(0.1f);
    EXPECT_FALSE(r);
    EXPECT_TRUE(stillReadable);
    auto* o = SceneObject::Create("b", nullptr);
    o->SetActive(false);
    auto* q = o->AddComponent<Probe>();
    // The hook must be in place before activation, since Awake runs inside SetActive(true).
    q->onAwake = [](Probe& self) { DestroyImmediate(&self.sceneObject()); };
    Ref<SceneObject> ro(o);
    Take();
    o->SetActive(true);
    EXPECT_FALSE(ro);
    // An object destroyed in its own Awake was never enabled, so it gets no OnEnable and no
    // matching OnDisable.
    EXPECT_EQ(Take(), (V{"b.Awake", "b.OnDestroy"}));  // never enabled
    EXPECT_TRUE(engine.scenes().activeScene().roots().empty());
    // One more frame shows that no list still holds the destroyed object.
    engine.Step(0.1f);
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndFrameGoesOn) {
    LogCapture log;
    Probe* a = MakeProbe("a");
    // Created after the throwing probe, so that its update is the one an escaping exception would
    // skip.
    MakeProbe("b");
    a->onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    engine.Step(0.1f);
    EXPECT_TRUE(log.Has(LogLevel::Error, "boom"));
    auto ev = Take();
    EXPECT_NE(std::find(ev.begin(), ev.end(), "b.Update"), ev.end());
}

TEST_F(LifecycleTest, SceneLoadKeepsPersistentObjects) {
    Probe* keep = MakeProbe("keep");
    Ref<Probe> gone(MakeProbe("gone"));
    DontDestroyOnLoad(keep->sceneObject());
    std::string built;
    // Replaces scene loading with a function that makes one probe, so the test needs no scene
    // file.
    engine.scenes().builder = [&](const std::string& name, Scene&) {
        built = name;
        MakeProbe("fresh");
        return true;
    };
    engine.scenes().LoadScene("Next");
    // LoadScene takes effect during the step, so the builder's result is checked after it.
    engine.Step(0.1f);
    EXPECT_EQ(built, "Next");
    EXPECT_FALSE(gone);
    EXPECT_TRUE(Ref<Probe>(keep));
    EXPECT_EQ(engine.scenes().activeScene().name(), "Next");
    EXPECT_NE(engine.FindObjectOfType<Probe>(), nullptr);
    // The persistent probe and the fresh one; the probe of the old scene is gone.
    EXPECT_EQ(engine.FindObjectsOfType<Probe>().size(), 2u);
}

TEST_F(LifecycleTest, DontDestroyOnLoadRefusesChildren) {
    LogCapture log;
    Probe* parent = MakeProbe("p");
    Probe* child = MakeProbe("c", &parent->transform());
    DontDestroyOnLoad(child->sceneObject());
    EXPECT_TRUE(log.Has(LogLevel::Warning, "only works for root objects"));
    // The refused child stays in the active scene along with its parent.
    EXPECT_EQ(child->sceneObject().scene(), &engine.scenes().activeScene());
}

TEST_F(LifecycleTest, FindSkipsInactiveObjects) {
    MakeProbe("off", nullptr, false);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(engine.FindObjectsOfType<Probe>().size(), 0u);
}

}  // namespace
