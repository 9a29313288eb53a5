// Instances are copies of the template's prototype in pooled storage: references point into the
// copy, inline records are the copy's own, and a destroyed copy's storage serves the next one.
#include <gtest/gtest.h>

#include "TestDir.h"
#include "engine/core/Engine.h"
#include "engine/io/Application.h"
#include "engine/io/Registry.h"
#include "engine/io/SceneLoader.h"

using namespace engine;

namespace {

// A plain record rather than a component. Its axle sits one level below the owning component's
// fields, so copying must redirect references inside records too, not just those directly on a
// component.
struct Gear {
    int teeth = 0;
    Ref<SceneObject> axle;
};

// Has one field of each kind the copy must handle: a number, heap-backed strings, references to an
// object and to a component, a list of references, and an inline record.
class Crank : public Component {
public:
    float speed = 1;
    std::vector<std::string> words;
    Ref<SceneObject> arm;
    Ref<Crank> partner;
    std::vector<Ref<Transform>> points;
    std::shared_ptr<Gear> gear;
    // Not among the registered fields, so scene data cannot set it. It counts lifecycle calls
    // only, and must start from zero again when the storage is reused.
    int awakes = 0;
    void Awake() override { ++awakes; }
};

// The root's Crank names "arm" and "hand" before either appears in the text, so references cannot
// be settled in reading order. The hand is inactive and its own Crank disabled, which gives one
// machine both a Crank that wakes and one that does not.
constexpr const char* kMachine = R"({
  "id": "base", "name": "Machine", "layer": 3,
  "components": [{"type": "Crank", "speed": 2, "words": ["a longer word than fits inline", "b"],
                  "arm": {"ref": "arm"}, "partner": {"ref": "hand", "component": "Crank"},
                  "points": [{"ref": "arm"}, {"ref": "hand"}], "gear": {"teeth": 12, "axle": {"ref": "hand"}}}],
  "children": [
    {"id": "arm", "name": "Arm", "transform": {"position": [1, 2, 3]},
     "children": [{"id": "hand", "name": "Hand", "active": false, "components": [{"type": "Crank", "enabled": false}]}]}
  ]
})";

class TemplateCopy : public ::testing::Test {
protected:
    // Types are registered and the template written before any test body calls Instantiate, which
    // is given only the bare name "Machine".
    void SetUp() override {
        RegisterRecord<Gear>("Gear").Field("teeth", &Gear::teeth).Field("axle", &Gear::axle);
        RegisterComponent<Crank>("Crank")
            .Field("speed", &Crank::speed)
            .Field("words", &Crank::words)
            .Field("arm", &Crank::arm)
            .Field("partner", &Crank::partner)
            .Field("points", &Crank::points)
            .Field("gear", &Crank::gear);
        dir.Write("templates/Machine.json", kMachine);
        Application::SetDataPath(dir.path());
    }
    // Declared before the engine, so it is destroyed after it: the directory outlasts everything
    // the engine holds.
    TestDir dir;
    Engine engine;
};

// Dereferences the result of GetChild directly, so the index must name an existing child.
SceneObject& Child(SceneObject& o, int i) { return o.transform().GetChild(i)->sceneObject(); }

TEST_F(TemplateCopy, ReferencesPointIntoTheCopyAndInlineRecordsAreItsOwn) {
    SceneObject* a = Instantiate("Machine");
    SceneObject* b = Instantiate("Machine");
    ASSERT_TRUE(a && b);
    // Every expected address is taken from the same machine m. A reference in b that still pointed
    // into a, or into the prototype, would therefore fail even though the pointed-to values are
    // equal.
    for (SceneObject* m : {a, b}) {
        SceneObject& arm = Child(*m, 0);
        SceneObject& hand = Child(arm, 0);
        auto* crank = m->GetComponent<Crank>();
        ASSERT_TRUE(crank);
        EXPECT_EQ(m->layer, 3);
        EXPECT_EQ(arm.transform().localPosition(), glm::vec3(1, 2, 3));
        EXPECT_FALSE(hand.activeSelf());
        EXPECT_EQ(crank->speed, 2);
        EXPECT_EQ(crank->words, (std::vector<std::string>{"a longer word than fits inline", "b"}));
        EXPECT_EQ(crank->arm.get(), &arm);
        EXPECT_EQ(crank->partner.get(), hand.GetComponent<Crank>());
        ASSERT_EQ(crank->points.size(), 2u);
        // The id "hand" resolves by the field's type: here to its Transform, in partner to its
        // Crank, and in the gear's axle to the object itself.
        EXPECT_EQ(crank->points[1].get(), &hand.transform());
        ASSERT_TRUE(crank->gear);
        EXPECT_EQ(crank->gear->teeth, 12);
        EXPECT_EQ(crank->gear->axle.get(), &hand) << "a reference inside an inline record points into the copy";
        EXPECT_EQ(crank->awakes, 1) << "Awake runs inside Instantiate";
        EXPECT_FALSE(hand.GetComponent<Crank>()->enabled());
        EXPECT_EQ(hand.GetComponent<Crank>()->awakes, 0) << "an inactive object's components wait for Awake";
    }
    // Comparing shared_ptrs compares addresses, so equal contents (12 teeth in both) do not make
    // these equal.
    EXPECT_NE(a->GetComponent<Crank>()->gear, b->GetComponent<Crank>()->gear) << "each instance owns its inline record";
}

TEST_F(TemplateCopy, DestroyedStorageServesTheNextCopyWhileOldReferencesStayNull) {
    SceneObject* first = Instantiate("Machine");
    ASSERT_TRUE(first);
    Crank* firstCrank = first->GetComponent<Crank>();
    firstCrank->speed = 99;          // changed by play: the next copy starts from the prototype again
    firstCrank->words.push_back("c");
    SceneObject* firstHand = &Child(Child(*first, 0), 0);
    // The references are taken while the copy is alive. After the destruction they must read null,
    // whereas the raw pointers serve only as addresses to compare.
    Ref<SceneObject> oldRoot = first;
    Ref<Crank> oldCrank = firstCrank;
    Destroy(first);
    engine.Step(0.1f);
    EXPECT_FALSE(oldRoot);

    SceneObject* second = Instantiate("Machine");
    ASSERT_TRUE(second);
    EXPECT_EQ(second, first) << "the root's storage is reused";
    EXPECT_EQ(second->GetComponent<Crank>(), firstCrank);
    EXPECT_EQ(&Child(Child(*second, 0), 0), firstHand);
    // Asked a second time because the same address now holds a live object: a reference that
    // looked only at the address would come back to life here.
    EXPECT_FALSE(oldRoot) << "a reference to the destroyed copy does not see the new one";
    EXPECT_FALSE(oldCrank);
    Crank* crank = second->GetComponent<Crank>();
    EXPECT_EQ(crank->speed, 2);
    // The first copy had grown to three words, so a count of 2 shows the list was replaced and not
    // merely kept with the storage.
    EXPECT_EQ(crank->words.size(), 2u);
    EXPECT_EQ(crank->awakes, 1) << "a reused component runs its lifecycle again";
    EXPECT_TRUE(crank->isActiveAndEnabled());
    EXPECT_EQ(crank->arm.get(), &Child(*second, 0));
}

TEST_F(TemplateCopy, PreloadedStorageIsTakenBeforeNewStorage) {
    TemplateRef t{LoadTemplate("Machine")};
    // Two copies are prepared and three requested, so the run covers both the pooled and the newly
    // made case.
    Preload(t, 2);
    SceneObject* a = Instantiate(t);
    SceneObject* b = Instantiate(t);
    SceneObject* c = Instantiate(t);
    ASSERT_TRUE(a && b && c);
    // Two copies came from the pool, so the third is new storage; all three are live and distinct.
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    // Three machines hold six Cranks in all, but the three on inactive hands do not count.
    EXPECT_EQ(engine.FindObjectsOfType<Crank>().size(), 3u) << "the inactive hands' cranks are not found";
}

TEST_F(TemplateCopy, ComponentDestroyedAloneComesBackForTheNextCopy) {
    SceneObject* m = Instantiate("Machine");
    ASSERT_TRUE(m);
    Crank* crank = m->GetComponent<Crank>();
    // Removes only the component, so the machine is later destroyed without its Crank. The next
    // copy must still come out complete.
    DestroyImmediate(crank);
    EXPECT_FALSE(m->GetComponent<Crank>());
    Destroy(m);
    engine.Step(0.1f);
    SceneObject* next = Instantiate("Machine");
    ASSERT_TRUE(next);
    // The old pointer is used only as an address: the separately destroyed Crank's storage has
    // rejoined the rest of the machine.
    EXPECT_EQ(next->GetComponent<Crank>(), crank);
    EXPECT_EQ(next->GetComponent<Crank>()->arm.get(), &Child(*next, 0));
}

}  // namespace
