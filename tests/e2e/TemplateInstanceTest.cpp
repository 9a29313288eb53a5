// The game's templates instantiated as copies of their prototypes: indistinguishable from a build
// from the file, spawning in steady play allocates nothing, and whole matches are the same frame
// for frame either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../../bench/CountingAllocator.h"
#include "MainScene.h"
#include "TestDir.h"
#include "app/Game.h"
#include "app/MatchRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Registry.h"
#include "engine/io/SceneLoader.h"
#include "game/match/CharacterContainer.h"

namespace {

using engine::Component;
using engine::SceneObject;

// Pairs every object of a with the object at the same place in b, failing on a difference of
// shape, name, flags, pose or component types.
void Pair(SceneObject& a, SceneObject& b, engine::CopyMap& map, const std::string& path) {
    SCOPED_TRACE(path);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.activeSelf(), b.activeSelf());
    EXPECT_EQ(a.layer, b.layer);
    EXPECT_EQ(a.tag, b.tag);
    EXPECT_EQ(a.transform().localPosition(), b.transform().localPosition());
    EXPECT_EQ(a.transform().localRotation(), b.transform().localRotation());
    EXPECT_EQ(a.transform().localScale(), b.transform().localScale());
    map.objects.push_back({&a, &b});
    map.objects.push_back({&a.transform(), &b.transform()});
    ASSERT_EQ(a.components().size(), b.components().size());
    for (size_t i = 0; i < a.components().size(); ++i) {
        Component* x = a.components()[i];
        Component* y = b.components()[i];
        ASSERT_EQ(x->typeName(), y->typeName());
        EXPECT_EQ(x->enabled(), y->enabled()) << x->typeName();
        EXPECT_EQ(x->isActiveAndEnabled(), y->isActiveAndEnabled()) << x->typeName();
        map.objects.push_back({x, y});
    }
    ASSERT_EQ(a.transform().childCount(), b.transform().childCount());
    for (int i = 0; i < a.transform().childCount(); ++i)
        Pair(a.transform().GetChild(i)->sceneObject(), b.transform().GetChild(i)->sceneObject(), map,
             path + "/" + a.transform().GetChild(i)->sceneObject().name);
}

// Every registered field of every component holds the same value in both trees.
void CompareFields(SceneObject& a, SceneObject& b, const engine::CopyMap& map) {
    for (size_t i = 0; i < a.components().size(); ++i) {
        Component* x = a.components()[i];
        Component* y = b.components()[i];
        for (const engine::TypeInfo* t = engine::Registry::Get().Find(x->typeName()); t; t = t->base)
            for (const engine::FieldInfo& f : t->fields)
                EXPECT_TRUE(f.same(x, y, map)) << a.name << ": " << x->typeName() << "." << f.name;
    }
    for (int i = 0; i < a.transform().childCount(); ++i)
        CompareFields(a.transform().GetChild(i)->sceneObject(), b.transform().GetChild(i)->sceneObject(), map);
}

std::vector<std::string> GameTemplates() {
    std::vector<std::string> names;
    for (const char* folder : {"/assets/templates", "/assets/levels"})
        for (auto& entry : std::filesystem::directory_iterator(std::string(VORREL_SOURCE_DIR) + folder))
            if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class TemplateInstance : public ::testing::TestWithParam<std::string> {};

// Both instances sit under an inactive holder, so neither runs a callback before the comparison;
// then the holder goes live and both run the same lifecycle.
TEST_P(TemplateInstance, CopyIsIndistinguishableFromABuildFromTheFile) {
    TestDir dir;
    engine::Log::muteStderr = true;
    {
        engine::Engine eng;
        ASSERT_TRUE(BootGame(eng, MainSceneOptions(dir, 0), 1));
        for (int f = 0; f < 30; ++f) eng.Step(1.0f / 60.0f);
        engine::TemplateRef t{engine::LoadTemplate(GetParam())};
        // A nav mesh surface owns its mesh and a canvas its draw state, so the levels and the pause
        // overlay (one instance per match or per run) are built from their files; the rest are copies.
        bool fromFile = GetParam().rfind("Level_", 0) == 0 || GetParam() == "PauseOverlay";
        EXPECT_EQ(engine::CopiesPrototype(t), !fromFile);
        SceneObject* holder = SceneObject::Create("Holder");
        holder->SetActive(false);
        SceneObject* copy = engine::Instantiate(t, &holder->transform());
        engine::SetCopyInstances(false);
        SceneObject* built = engine::Instantiate(t, &holder->transform());
        engine::SetCopyInstances(true);
        ASSERT_TRUE(copy && built);
        engine::CopyMap map;
        Pair(*built, *copy, map, built->name);
        CompareFields(*built, *copy, map);
        if (GetParam().rfind("Level_", 0) != 0) {  // a second level in a running match is no place to wake one
            holder->SetActive(true);
            engine::CopyMap live;
            Pair(*built, *copy, live, built->name);
        }
        engine::Destroy(holder);
        eng.Step(1.0f / 60.0f);
    }
    engine::Log::muteStderr = false;
}

INSTANTIATE_TEST_SUITE_P(GameTemplates, TemplateInstance, ::testing::ValuesIn(GameTemplates()),
                         [](const auto& info) { return info.param; });

// Stickmen spawned and destroyed in a running match allocate less than once per stickman (a build
// from the file made about two hundred allocations each): the first round wakes copies the spawner
// preloaded, which reserved what a first life grows; the second round reuses their storage.
TEST(TemplateInstanceSteadyPlay, SpawningAStickmanAllocatesNothing) {
    TestDir dir;
    engine::Log::muteStderr = true;
    {
        engine::Engine eng;
        ASSERT_TRUE(BootGame(eng, MainSceneOptions(dir, 0), 2));
        for (int f = 0; f < 60 * 8; ++f) eng.Step(1.0f / 60.0f);
        auto* spawner = eng.FindObjectOfType<CharacterContainer>();
        ASSERT_TRUE(spawner);
        engine::TemplateRef stickman{engine::LoadTemplate("Stickman")};
        int64_t allocations[2] = {};
        for (int round = 0; round < 2; ++round) {
            int64_t before = AllocationCount();
            std::vector<SceneObject*> made;
            made.reserve(6);
            for (int i = 0; i < 6; ++i)
                made.push_back(engine::Instantiate(stickman, glm::vec3(float(i) * 3, 0, 20), glm::quat(1, 0, 0, 0),
                                                   &spawner->transform()));
            eng.Step(1.0f / 60.0f);
            for (SceneObject* o : made) engine::Destroy(o);
            eng.Step(1.0f / 60.0f);
            allocations[round] = AllocationCount() - before;
        }
        // The sanitizer preset is an unoptimised build whose library code allocates where the
        // release build does not; there the spawns still run under its checks, uncounted.
#if !defined(__SANITIZE_ADDRESS__)
        // Only the engine's lists grow to hold six more (20 measured; without the reserving about 70).
        EXPECT_LT(allocations[0], 30) << "first lives of preloaded copies";
        EXPECT_LT(allocations[1], 6) << "reused storage";
#else
        (void)allocations;
#endif
    }
    engine::Log::muteStderr = false;
}

// A whole match on each of the six levels once its first five seconds are over, its end and save
// file included: every list, routine frame and text the match needs, and the nav library's carve
// memory, made room when the level loaded. The counter sees the whole malloc family.
TEST(TemplateInstanceSteadyPlay, AMatchAfterItsFirstSecondsAllocatesNothing) {
    engine::Log::muteStderr = true;
    for (int level = 0; level < 6; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        TestDir dir;
        engine::Engine eng;
        Options o = MainSceneOptions(dir, level);
        o.matches = 1;
        ASSERT_TRUE(BootGame(eng, o, 1, [](const MatchReportResult&) {}));
        while (!eng.quitRequested && engine::Time::time < 5) eng.Step(1.0f / 60.0f);
        const int64_t before = AllocationCount();
        int frames = 0;
        for (; !eng.quitRequested && frames < 60 * 600; ++frames) eng.Step(1.0f / 60.0f);
        const int64_t made = AllocationCount() - before;
        EXPECT_TRUE(eng.quitRequested) << "the match did not end in " << frames << " frames";
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ(made, 0) << "in " << frames << " frames";
#else
        (void)made;
#endif
    }
    engine::Log::muteStderr = false;
}

// Whole matches with instances copied and with every instance built from its file: the same
// result line and the same units, frame for frame.
TEST(TemplateInstanceMatches, CopiesPlayTheMatchesOfBuildsFromTheFile) {
    engine::Log::muteStderr = true;
    for (int level : {0, 5})
        for (uint64_t seed : {1, 2}) {
            MatchRun copied = PlayMatch({.level = level, .seed = seed, .trace = true});
            MatchRun built = PlayMatch({.level = level, .seed = seed, .trace = true, .copyInstances = false});
            ASSERT_TRUE(copied.finished && built.finished) << copied.error << built.error;
            EXPECT_EQ(copied.line, built.line) << "level " << level << " seed " << seed;
            EXPECT_TRUE(copied.trace == built.trace) << "level " << level << " seed " << seed;
        }
    engine::Log::muteStderr = false;
}

}  // namespace
