/*
 * Feeds scene and template JSON to the loader and checks the objects it builds or the error it
 * logs. The fixture registers a test component with many kinds of field, points the data path at a
 * TestDir and installs the scene files; the tests then write files under scenes/ and templates/.
 * Scenes go through LoadScene and a Step before the result is read, while Instantiate hands back
 * an object, or null on failure, directly. A refused file must leave the active scene without
 * roots.
 */
#include <gtest/gtest.h>

#include "TestDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "engine/io/Registry.h"
#include "engine/io/SceneLoader.h"

using namespace engine;

namespace {

enum class Mood { Calm, Angry };

// A plain record inside a component, written in JSON as a nested object whose keys can be given
// one by one.
struct Stats {
    int hp = 0;
    float speed = 0;
};

class Walker : public Component {
public:
    float speed = 1;
    int count = 0;
    bool flag = false;
    std::string label;
    Mood mood = Mood::Calm;
    Color tint;
    glm::vec3 offset{0};
    Stats stats;
    AnimationCurve curve;
    std::vector<int> list;
    Ref<SceneObject> target;
    Ref<Walker> buddy;
    std::vector<Ref<Transform>> points;
    TemplateRef spawn;
    bool awakeSawBuddy = false;
    // False only when buddy names a target that cannot be reached yet. A buddy that was never set
    // has no id and passes, so components without the field do not count as failures.
    void Awake() override { awakeSawBuddy = bool(buddy) || !buddy.id(); }
};

}  // namespace

// A specialization has to stand in a namespace that encloses engine, so the unnamed namespace is
// closed before it and opened again after it. It must also come before the registration of
// Walker::mood, which needs the names.
template <>
struct engine::EnumNames<Mood> {
    // These are the spellings a scene may use for a Mood; "Sleepy" and the number 99 are refused
    // in the error cases below.
    static const std::vector<std::pair<const char*, Mood>>& list() {
        static const std::vector<std::pair<const char*, Mood>> l{{"Calm", Mood::Calm}, {"Angry", Mood::Angry}};
        return l;
    }
};

namespace {

class SceneLoaderTest : public ::testing::Test {
protected:
    // The strings are the JSON keys and also turn up in error texts, as in "Walker.stats.mana".
    // Renaming one means changing the scenes and the expected messages with it.
    void SetUp() override {
        RegisterRecord<Stats>("Stats").Field("hp", &Stats::hp).Field("speed", &Stats::speed);
        RegisterComponent<Walker>("Walker")
            .Field("speed", &Walker::speed)
            .Field("count", &Walker::count)
            .Field("flag", &Walker::flag)
            .Field("label", &Walker::label)
            .Field("mood", &Walker::mood)
            .Field("tint", &Walker::tint)
            .Field("offset", &Walker::offset)
            .Field("stats", &Walker::stats)
            .Field("curve", &Walker::curve)
            .Field("list", &Walker::list)
            .Field("target", &Walker::target)
            .Field("buddy", &Walker::buddy)
            .Field("points", &Walker::points)
            .Field("spawn", &Walker::spawn);
        Application::SetDataPath(dir.path());
        InstallSceneFiles();
    }
    // Loads the text as scene "Bad" and returns the last line logged, or an empty string if
    // nothing was. An empty result contains none of the expected texts, so a silent failure still
    // fails the test. The same file is overwritten by each call, and the check for empty roots
    // also guards the next case against leftovers.
    std::string LoadError(const std::string& sceneJson) {
        dir.Write("scenes/Bad.json", sceneJson);
        LogCapture log;
        engine.scenes().LoadScene("Bad");
        // Runs the requested load; a step of zero seconds is enough for it.
        engine.Step(0);
        EXPECT_EQ(engine.scenes().lastFailed(), "Bad");
        EXPECT_TRUE(engine.scenes().activeScene().roots().empty()) << "a failed build leaves nothing behind";
        return log.lines().empty() ? "" : log.lines().back().text;
    }
    TestDir dir;
    Engine engine;
};

TEST_F(SceneLoaderTest, BuildsFieldsReferencesAndHierarchy) {
    // Has to exist before the scene loads: a scene whose field names a missing template is
    // refused.
    dir.Write("templates/Coin.json", R"({"name": "Coin", "components": [{"type": "Walker", "speed": 9}]})");
    // Object "a" refers to "b", which comes later in the file, and to its own child "c", so
    // references can only be resolved once the whole tree stands. The single number given for
    // scale applies to all three axes.
    dir.Write("scenes/Main.json", R"({"objects": [
      {"id": "a", "name": "A", "layer": 3, "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
       "components": [{"type": "Walker", "speed": 2.5, "count": 4, "flag": true, "label": "hi", "mood": "Angry",
         "tint": "#FF000080", "offset": [1, 0, -1], "stats": {"hp": 7, "speed": 1.5},
         "curve": [[0, 0], [1, 2]], "list": [1, 2, 3], "target": {"ref": "b"}, "buddy": {"ref": "b"},
         "points": [{"ref": "b"}, {"ref": "c"}], "spawn": {"template": "Coin"}}],
       "children": [{"id": "c", "name": "C", "active": false}]},
      {"id": "b", "name": "B", "components": [{"type": "Walker", "enabled": false}]}
    ]})");
    engine.scenes().LoadScene("Main");
    engine.Step(0);
    ASSERT_EQ(engine.scenes().lastFailed(), "");
    Scene& s = engine.scenes().activeScene();
    SceneObject* a = s.Find("A");
    SceneObject* b = s.Find("B");
    ASSERT_TRUE(a && b);
    auto* w = a->GetComponent<Walker>();
    EXPECT_EQ(a->layer, 3);
    EXPECT_FLOAT_EQ(a->transform().localScale().y, 2);
    EXPECT_FLOAT_EQ(w->speed, 2.5f);
    EXPECT_EQ(w->mood, Mood::Angry);
    // The last two digits of "#FF000080" are the alpha: hex 80 is 128, about 0.502 of 255.
    EXPECT_NEAR(w->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(w->stats.hp, 7);
    // Halfway between the keys (0, 0) and (1, 2).
    EXPECT_NEAR(w->curve.Evaluate(0.5f), 1, 1e-5f);
    EXPECT_EQ(w->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(w->target.get(), b);
    // The reference names only an object; the field's type picks the Walker on it, just as
    // "points" gets Transforms.
    EXPECT_EQ(w->buddy.get(), b->GetComponent<Walker>());
    EXPECT_TRUE(w->awakeSawBuddy);  // references are resolved before Awake
    ASSERT_EQ(w->points.size(), 2u);
    EXPECT_EQ(w->points[1]->sceneObject().name, "C");
    // Being inactive does not keep an object from being referred to.
    EXPECT_FALSE(w->points[1]->sceneObject().activeSelf());
    EXPECT_FALSE(b->GetComponent<Walker>()->enabled());
    ASSERT_TRUE(w->spawn);

    SceneObject* coin1 = Instantiate(w->spawn);
    SceneObject* coin2 = Instantiate(w->spawn);
    ASSERT_TRUE(coin1 && coin2);
    EXPECT_NE(coin1, coin2);
    // The 9 comes from the template; a Walker nobody filled in has speed 1.
    EXPECT_FLOAT_EQ(coin2->GetComponent<Walker>()->speed, 9);
}

TEST_F(SceneLoaderTest, ReferencesInsideATemplatePointIntoTheNewCopy) {
    // The id "kid" is the same in both copies, so it must be looked up within the copy being
    // built. A lookup shared between copies could tie p2 to the child of p1.
    dir.Write("templates/Pair.json", R"({"name": "Pair", "components": [{"type": "Walker", "target": {"ref": "kid"}}],
      "children": [{"id": "kid", "name": "Kid"}]})");
    SceneObject* p1 = Instantiate("Pair");
    SceneObject* p2 = Instantiate("Pair");
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p1->GetComponent<Walker>()->target->transform().parent(), &p1->transform());
    EXPECT_EQ(p2->GetComponent<Walker>()->target->transform().parent(), &p2->transform());
}

TEST_F(SceneLoaderTest, TemplateInstancesInAScene) {
    dir.Write("templates/Coin.json", R"({"name": "Coin", "components": [{"type": "Walker", "speed": 9, "count": 3,
      "stats": {"hp": 4, "speed": 2}}]})");
    // The second copy sets fields of its root's component: those named change, the rest stay the
    // template's, a record field included; a reference resolves in the placing file.
    dir.Write("scenes/Main.json", R"({"objects": [
      {"template": "Coin", "id": "c1", "name": "Gold", "transform": {"position": [5, 0, 0]}},
      {"template": "Coin", "name": "Silver", "components": [{"type": "Walker", "speed": 2, "stats": {"hp": 8},
        "target": {"ref": "c1"}}]},
      {"name": "Ref", "components": [{"type": "Walker", "target": {"ref": "c1"}}]}]})");
    engine.scenes().LoadScene("Main");
    engine.Step(0);
    ASSERT_EQ(engine.scenes().lastFailed(), "");
    // The placing file's names replace the template's "Coin", which is how the two copies are told
    // apart here.
    SceneObject* gold = engine.scenes().activeScene().Find("Gold");
    SceneObject* silver = engine.scenes().activeScene().Find("Silver");
    ASSERT_TRUE(gold && silver);
    EXPECT_FLOAT_EQ(gold->transform().position().x, 5);
    EXPECT_EQ(engine.scenes().activeScene().Find("Ref")->GetComponent<Walker>()->target.get(), gold);
    auto* g = gold->GetComponent<Walker>();
    auto* w = silver->GetComponent<Walker>();
    // The first copy gives no components, so it keeps the template's 9; what the second one sets
    // must not leak into it.
    EXPECT_FLOAT_EQ(g->speed, 9);
    EXPECT_FLOAT_EQ(w->speed, 2);
    EXPECT_EQ(w->count, 3);
    EXPECT_EQ(w->stats.hp, 8);
    // Only hp was named, going from 4 to 8. Replacing the whole record would have reset speed to 0
    // instead of keeping the template's 2.
    EXPECT_FLOAT_EQ(w->stats.speed, 2);
    EXPECT_EQ(w->target.get(), gold);
    // The entry is matched by its type to the component the template already made.
    EXPECT_EQ(silver->components().size(), 1u) << "an override adds no component";
}

TEST_F(SceneLoaderTest, ErrorsNameFileObjectAndField) {
    // Each case is a whole scene file with one fault, and expect is a part of the message, so
    // wording around it may change. The large numbers are picked for what a careless conversion
    // would make of them: 4294967297 is 2^32 + 1 and would wrap to a count of 1, 4294967299 to the
    // valid layer 3. 1e300 fits a double but not a float, and 1e400 not even a double, so the
    // parser itself refuses it.
    struct Case {
        const char* json;
        const char* expect;
    } cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "object 'A': field 'Nope': unknown component type"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Walker", "sped": 1}]}]}]})",
         "object 'A/B': field 'Walker.sped': unknown field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Walker", "speed": "fast"}]}]})",
         "field 'Walker.speed': expected a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Walker", "buddy": {"ref": "ghost"}}]}]})",
         "field 'Walker.buddy': no object with id \"ghost\""},
        {R"({"objects": [{"id": "x", "name": "A", "components": [{"type": "Walker", "buddy": {"ref": "x", "component": "Other"}}]}]})",
         "has no Other"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Walker", "mood": "Sleepy"}]}]})", "enumeration"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Walker", "stats": {"mana": 1}}]}]})",
         "field 'Walker.stats.mana': unknown field of Stats"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Walker", "spawn": {"template": "Missing"}}]}]})",
         "Missing.json: cannot read"},
        {R"({"objects": [{"name": "A", "layer": 40}]})", "layer must be 0..31"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "field 'colour': unknown key"},
        {R"({"objects": [{"id": "d", "name": "A"}, {"id": "d", "name": "B"}]})", "duplicate id"},
        {R"({"objects": [{"name": "A"}], "extra": 1})", "unknown key of a scene file"},
        {R"({"objects": [)", "not valid JSON"},
        // Outside data the loader must refuse rather than crash on or pass on wrapped.
        {R"({"objects": [{"name": "A", "transform": {"position": [0, 1e400, 0]}}]})", "not valid JSON"},
        {R"({"objects": [{"id": "x", "name": "A", "components": [{"type": "Walker", "buddy": {"ref": "x", "component": 5}}]}]})",
         "field 'Walker.buddy': \"component\" must be a type name"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Walker", "count": 4294967297}]}]})",
         "field 'Walker.count': integer out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Walker", "list": [1, -9223372036854775808]}]}]})",
         "field 'Walker.list[1]': integer out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Walker", "mood": 99}]}]})",
         "field 'Walker.mood': not a value of the enumeration"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Walker", "speed": 1e300}]}]})", "within float range"},
        {R"({"objects": [{"name": "A", "layer": 4294967299}]})", "integer out of range"},
        // Field values for a placed template must name a component its root has, and its fields.
        {R"({"objects": [{"template": "Plain", "components": [{"type": "Walker", "speed": 1}]}]})",
         "root has no component \"Walker\""},
        {R"({"objects": [{"template": "Walking", "components": [{"type": "Walker", "sped": 1}]}]})",
         "field 'Walker.sped': unknown field"},
        {R"({"objects": [{"template": "Walking", "components": [{"speed": 1}]}]})", "a component needs a \"type\""},
        {R"({"objects": [{"template": "Walking", "components": {"type": "Walker"}}]})", "expected an array"},
    };
    // Both templates are valid; the last cases place them wrongly. Plain has no component to set
    // fields on, Walking has a Walker.
    dir.Write("templates/Plain.json", R"({"name": "Plain"})");
    dir.Write("templates/Walking.json", R"({"name": "Walking", "components": [{"type": "Walker"}]})");
    for (auto& c : cases) {
        std::string msg = LoadError(c.json);
        // Whatever the fault, the message must name the file it is in.
        EXPECT_NE(msg.find("Bad.json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.expect), std::string::npos) << "got: " << msg << "\nexpected: " << c.expect;
    }
}

TEST_F(SceneLoaderTest, BrokenTemplateIsRefusedAtLoadNotAtUse) {
    dir.Write("templates/Broken.json", R"({"name": "Broken", "components": [{"type": "Walker", "speed": []}]})");
    LogCapture log;
    EXPECT_EQ(Instantiate("Broken"), nullptr);
    // An array stands where a number belongs. The message gives file, object and field in that
    // order, as for scenes.
    EXPECT_TRUE(log.Has(LogLevel::Error, "Broken.json: object 'Broken': field 'Walker.speed'"));
    EXPECT_TRUE(engine.scenes().activeScene().roots().empty());
}

TEST_F(SceneLoaderTest, TemplatesThatReferToEachOtherLoad) {
    // The two name each other in a field and do not place each other, so neither tree contains the
    // other. Checking Egg leads to Hen and back to Egg, and the loader has to stop there and still
    // accept both.
    dir.Write("templates/Egg.json", R"({"name": "Egg", "components": [{"type": "Walker", "spawn": {"template": "Hen"}}]})");
    dir.Write("templates/Hen.json", R"({"name": "Hen", "components": [{"type": "Walker", "spawn": {"template": "Egg"}}]})");
    SceneObject* egg = Instantiate("Egg");
    ASSERT_NE(egg, nullptr);
    // The reference stored in the egg must be usable although its template was reached in the
    // middle of that ring.
    SceneObject* hen = Instantiate(egg->GetComponent<Walker>()->spawn);
    ASSERT_NE(hen, nullptr);
    EXPECT_EQ(hen->name, "Hen");
}

TEST_F(SceneLoaderTest, TemplatesThatPlaceThemselvesAndDeepTreesAreRefused) {
    // Here the templates place each other as children, which would never stop growing. Loop does
    // so directly; Ping and Pong do it by way of each other, with Pong's placement one level
    // further down.
    dir.Write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
    dir.Write("templates/Ping.json", R"({"name": "Ping", "children": [{"template": "Pong"}]})");
    dir.Write("templates/Pong.json", R"({"name": "Pong", "children": [{"name": "Deep", "children": [{"template": "Ping"}]}]})");
    std::string deep;
    // Builds 10000 objects, one inside the other, far past the limit; unbounded recursion over
    // such a tree could exhaust the stack.
    for (int i = 0; i < 10000; ++i) deep += R"({"name": "N", "children": [)";
    deep += "{}";
    for (int i = 0; i < 10000; ++i) deep += "]}";
    dir.Write("templates/Deep.json", deep);
    struct Case {
        const char* name;
        const char* expect;
    } cases[] = {
        {"Loop", "template \"Loop\" places itself (Loop -> Loop)"},
        {"Ping", "places itself (Pong -> Ping -> Pong)"},  // found while Ping checks Pong
        {"Pong", "places itself (Ping -> Pong -> Ping)"},
        {"Deep", "objects nested deeper than 64 levels"},
    };
    // Ping has already failed when Pong is asked for, yet Pong must report the ring as seen from
    // its own side.
    for (auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(Instantiate(c.name), nullptr) << c.name;
        EXPECT_TRUE(log.Has(LogLevel::Error, c.expect)) << c.name << ": " << (log.lines().empty() ? "" : log.lines().back().text);
        EXPECT_TRUE(engine.scenes().activeScene().roots().empty()) << c.name;
    }
    // A scene placing one of them fails the same way, naming the template.
    EXPECT_NE(LoadError(R"({"objects": [{"template": "Ping"}]})").find("places itself"), std::string::npos);
    std::string sixtyFour;  // the deepest tree allowed still loads
    // 63 wrapping objects and the innermost one make 64 levels, so the limit itself is still
    // allowed.
    for (int i = 0; i < 63; ++i) sixtyFour += R"({"name": "N", "children": [)";
    sixtyFour += R"({"name": "N"})";
    for (int i = 0; i < 63; ++i) sixtyFour += "]}";
    dir.Write("templates/Tall.json", sixtyFour);
    EXPECT_NE(Instantiate("Tall"), nullptr);
}

TEST_F(SceneLoaderTest, PathLikeNamesAreRefused) {
    LogCapture log;
    // The name would lead out of the templates folder, so it is refused for its form and not
    // reported as a file that cannot be read.
    EXPECT_EQ(Instantiate("../secrets"), nullptr);
    EXPECT_TRUE(log.Has(LogLevel::Error, "not a plain name"));
}

}  // namespace
