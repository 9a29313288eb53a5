// The scenery of every shipped level, in the running match: meshes picked from their lists,
// see-through exactly where the rule says for the leader's start, clouds, spinners, and blocks that
// come and go on the cycle levels.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestDir.h"
#include "app/Game.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/MeshRenderer.h"
#include "game/decor/CloudContainer.h"
#include "game/decor/RandomDisableObstacle.h"
#include "game/decor/RandomMeshFilter.h"
#include "game/decor/Rotate.h"
#include "game/units/SnakePlayer.h"

namespace {

class LevelDecor : public ::testing::TestWithParam<int> {};

TEST_P(LevelDecor, SceneryIsDrawnAndClearsTheViewOfTheLeader) {
    TestDir dir;
    engine::LogCapture log;
    engine::Engine eng;
    engine::Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
    engine::Application::SetPersistentDataPath(dir.path());
    engine::Prefs::SetInt("tos", 1);
    Options options;
    options.headless = true;
    options.dataDir = dir.path();
    options.scene = "Scene_Vorrel";
    options.level = GetParam();
    ASSERT_TRUE(BootGame(eng, options, 3));
    // Through the countdown: the player's leader still stands on its start, and the checks have run.
    for (int f = 0; f < 150; ++f) eng.Step(1.0f / 60.0f);

    auto* player = eng.FindObjectOfType<SnakePlayer>();
    ASSERT_TRUE(player);
    const glm::vec3 leader = player->transform().position();
    int props = 0, seeThrough = 0;
    for (RandomMeshFilter* r : eng.FindObjectsOfType<RandomMeshFilter>()) {
        ++props;
        auto mesh = r->GetComponent<engine::MeshFilter>()->mesh;
        EXPECT_NE(std::find(r->meshes.begin(), r->meshes.end(), mesh), r->meshes.end()) << r->sceneObject().name;
        bool hides = RandomMeshFilter::Hides(leader, r->transform().position(), r->maxDistanceToHide);
        EXPECT_EQ(r->seeThrough(), hides) << r->sceneObject().name;
        auto* renderer = r->GetComponent<engine::MeshRenderer>();
        EXPECT_EQ(renderer->sharedMaterial == r->transparentMaterial, hides) << r->sceneObject().name;
        seeThrough += hides;
    }
    EXPECT_GE(props, 6);
    if (GetParam() == 0) {
        EXPECT_GE(seeThrough, 1) << "a tree stands between the camera and the start";
    }

    auto clouds = eng.FindObjectsOfType<CloudContainer>();
    EXPECT_EQ(clouds.size(), 3u);
    for (CloudContainer* c : clouds) {
        int n = c->transform().childCount() - 2;  // the two corners
        EXPECT_TRUE(n >= 3 && n <= 9) << n;
    }
    EXPECT_GE(eng.FindObjectsOfType<Rotate>().size(), 1u);
    bool cycle = GetParam() >= 2;
    EXPECT_EQ(!eng.FindObjectsOfType<RandomDisableObstacle>().empty(), cycle);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, ""), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelDecor, ::testing::Range(0, 6));

}  // namespace
