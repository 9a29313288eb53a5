/*
 * Checks two singleton bases with opposite rules for a second instance: KelvaneSingleton keeps the
 * first and discards the newcomer, while SceneSingleton lets the newest replace the older one. The
 * tests add components to scene objects, step the engine so that delayed removal and scene loads
 * take effect, and then look at the static instance and the captured log. Ref handles are used for
 * objects expected to disappear, since they can be tested afterwards.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/core/KelvaneSingleton.h"
#include "game/core/SceneSingleton.h"

// Each test uses its own singleton type: the instance is a static of the type and outlives the engine.
template <int N>
struct Persistent : KelvaneSingleton<Persistent<N>> {
    int awakes = 0;
    int state = 0;
    void OnAwake() override { ++awakes; }
};
// Not a template, because its plain name is expected both as the object's name and in the error
// message.
struct SpawnedManager : KelvaneSingleton<SpawnedManager> {
    void OnAwake() override {}
};
template <int N>
struct PerScene : SceneSingleton<PerScene<N>> {
    int awakes = 0;
    void OnAwake() override { ++awakes; }
};

namespace {

using engine::LogLevel;

class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() {
        // Accepts any scene name and builds nothing, so the tests can load "Next" without scene
        // content.
        engine.scenes().builder = [](const std::string&, engine::Scene&) { return true; };
    }
    void Step() { engine.Step(1 / 60.0f); }

    engine::Engine engine;
    engine::LogCapture log;
};

TEST_F(SingletonTest, KelvaneInstanceBeforeSpawnIsNoneWithAnError) {
    using T = Persistent<1>;
    EXPECT_FALSE(T::exists());
    EXPECT_EQ(T::instance(), nullptr);
    // Exactly one error, although exists() was called as well: asking whether there is an instance
    // does not log this message.
    EXPECT_EQ(log.Count(LogLevel::Error, "spawn instance first"), 1);
}

TEST_F(SingletonTest, SpawnInstanceCreatesOneNamedObjectThatSurvivesSceneLoads) {
    SpawnedManager::SpawnInstance();
    ASSERT_TRUE(SpawnedManager::exists());
    SpawnedManager* first = SpawnedManager::instance();
    EXPECT_EQ(first->sceneObject().name, "SpawnedManager");

    SpawnedManager::SpawnInstance();
    EXPECT_EQ(log.Count(LogLevel::Error, "Instance already spawned for SpawnedManager"), 1);
    // The second spawn only logs an error; one root in the persistent scene shows that it created
    // no object.
    EXPECT_EQ(engine.scenes().persistentScene().roots().size(), 1u);

    // A counterpart outside the persistent scene: its loss proves that the load took place, so the
    // manager's survival means something.
    engine::Ref<engine::SceneObject> sceneOnly = engine::SceneObject::Create("scene only");
    engine.scenes().LoadScene("Next");
    Step();
    EXPECT_FALSE(sceneOnly);
    EXPECT_EQ(SpawnedManager::instance(), first);
}

TEST_F(SingletonTest, SecondKelvaneInASceneIsDiscardedAtOnceAndTheFirstKeepsItsState) {
    using T = Persistent<2>;
    auto* first = engine::SceneObject::Create("SaveManager")->AddComponent<T>();
    first->state = 42;

    engine::Ref<engine::SceneObject> duplicate = engine::SceneObject::Create("Duplicate");
    engine::Ref<T> second = duplicate->AddComponent<T>();
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "KelvaneSingleton awake with existing instance for scene object Duplicate singleton script: "),
              1);
    // Switched off at once (it never runs), removed at the end of the frame.
    EXPECT_FALSE(duplicate->activeSelf());
    EXPECT_FALSE(second->isActiveAndEnabled());
    Step();
    EXPECT_FALSE(duplicate);
    // The newcomer has not taken over the instance, and the first one's state and awake count are
    // untouched.
    EXPECT_EQ(T::instance(), first);
    EXPECT_EQ(first->state, 42);
    EXPECT_EQ(first->awakes, 1);
    EXPECT_EQ(second.get(), nullptr);
}

TEST_F(SingletonTest, DestroyedKelvaneCountsAsNone) {
    using T = Persistent<3>;
    auto* obj = engine::SceneObject::Create("holder");
    obj->AddComponent<T>();
    ASSERT_TRUE(T::exists());
    engine::DestroyImmediate(obj);
    // The static outlives the object, so exists() has to treat an instance that points to a
    // destroyed component as none.
    EXPECT_FALSE(T::exists());
}

TEST_F(SingletonTest, SceneInstanceBeforeCreationIsNoneWithAnError) {
    EXPECT_EQ(PerScene<1>::instance(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "instance doesn't exiist"), 1);
}

TEST_F(SingletonTest, NewestSceneSingletonWinsAndDiesWithItsScene) {
    using T = PerScene<2>;
    engine::Ref<engine::SceneObject> older = engine::SceneObject::Create("older");
    older->AddComponent<T>();
    auto* newer = engine::SceneObject::Create("newer")->AddComponent<T>();
    // The newer instance takes over as soon as it is added, while the older object lives on until
    // the step.
    EXPECT_EQ(T::instance(), newer);
    EXPECT_TRUE(older);  // removed at the end of the frame
    Step();
    EXPECT_FALSE(older);
    EXPECT_EQ(T::instance(), newer);
    EXPECT_EQ(newer->awakes, 1);

    engine.scenes().LoadScene("Next");
    Step();
    EXPECT_FALSE(T::exists());
}

TEST_F(SingletonTest, TwoSceneSingletonsOnOneObjectKeepTheObject) {
    using T = PerScene<3>;
    engine::Ref<engine::SceneObject> obj = engine::SceneObject::Create("both");
    engine::Ref<T> older = obj->AddComponent<T>();
    auto* newer = obj->AddComponent<T>();
    Step();
    EXPECT_TRUE(obj);
    // Only the older component is removed here. Removing its whole object, as happens with
    // separate objects, would take the new instance with it.
    EXPECT_FALSE(older);
    EXPECT_EQ(T::instance(), newer);
}

}  // namespace
