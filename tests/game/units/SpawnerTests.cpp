/*
 * Drives a CharacterContainer with hand-placed leaders and checks when it spawns, around whom and
 * within which bounds. The fixture registers for StickmanSpawnedDlg and records where each spawn
 * landed; the tests then judge that list. A test calls Leaders() first, adjusts the spawner, and
 * only then calls Battle(), because the wait interval it sets is scaled when the battle starts.
 */
#include "UnitWorld.h"

#include <cmath>

#include "TestDir.h"
#include "engine/io/Application.h"
#include "engine/physics/Physics.h"
#include "engine/io/SceneLoader.h"
#include "game/match/CharacterContainer.h"
#include "game/match/Level.h"

namespace unit_test {
namespace {

// Leaders stand far apart so each spawn's anchor is told by the side of x it lands on.
class SpawnerTest : public UnitWorld {
protected:
    // Dot.json has to be written, and the data path set, before LoadTemplate asks for it. The
    // rectangle reaches 10000 units each way, so it rejects nothing until a test shrinks it.
    SpawnerTest() {
        Application::SetDataPath(dir.path());
        dir.Write("templates/Dot.json", R"({"name": "Dot", "components": []})");
        GlobalCallbacks::StickmanSpawnedDlg.Register({this, &SpawnerTest::OnSpawned});
        SceneObject* root = SceneObject::Create("Spawner");
        spawner = root->AddComponent<CharacterContainer>();
        spawner->template_ = {LoadTemplate("Dot")};
        min = SceneObject::Create("Min");
        max = SceneObject::Create("Max");
        min->transform().SetPosition({-10000, 0, -10000});
        max->transform().SetPosition({10000, 0, 10000});
        spawner->spawnMin = &min->transform();
        spawner->spawnMax = &max->transform();
        level = SceneObject::Create("Level")->AddComponent<Level>();
    }

    void OnSpawned(SnakeRegular*) {
        // The stickman argument is ignored: the position comes from the spawner's last child, so
        // this relies on each spawn being appended under the spawner before the callback fires.
        SceneObject* last = &spawner->transform().GetChild(spawner->transform().childCount() - 1)->sceneObject();
        spawned.push_back({last->transform().position(), spawner->maxZDiff});
    }
    // The player at x = -1000, AI leaders at x = +1000, +2000, ...
    void Leaders(int nAi) {
        SnakeLeader* p = Leader({-1000, 0, 0}, Side(true, Color::blue()));
        level->player = p->GetComponent<SnakePlayer>();
        for (int i = 0; i < nAi; ++i) level->enemyLeaders.push_back(Leader({1000.0f * (i + 1), 0, 0}, Side(false, Color::red())));
        Step();  // the level announces itself at the end of the frame
    }
    void Battle() { GlobalCallbacks::BattleStarted.NotifyAction(); }

    struct Spawn {
        glm::vec3 at;
        float maxZDiffBefore;
    };
    TestDir dir;
    CharacterContainer* spawner;
    SceneObject *min, *max;
    Level* level;
    std::vector<Spawn> spawned;
};

TEST_F(SpawnerTest, SpawnsOnlyBetweenBattleStartAndTimeEnd) {
    Leaders(1);
    StepSeconds(5);
    EXPECT_TRUE(spawned.empty());
    Battle();
    // The player counts twice and the AI leader once, hence sqrt(3): one attempt about every 1.155
    // s. The extra 0.05 s below lets the tenth attempt land well before the eleventh.
    EXPECT_FLOAT_EQ(spawner->waitInterval, 2 / std::sqrt(3.0f));
    StepSeconds(2 / std::sqrt(3.0f) * 10 + 0.05f);
    EXPECT_EQ(spawned.size(), 10u);
    GlobalCallbacks::TimerEndedDlg.NotifyAction();
    StepSeconds(5);
    EXPECT_EQ(spawned.size(), 10u);
}

TEST_F(SpawnerTest, ThePlayerAnchorsTwiceAsOftenAndOffsetsWiden) {
    Leaders(1);
    // Battle() divides this by sqrt(3), which leaves 0.02 s, or two frames of 0.01 s.
    spawner->waitInterval = 0.02f * std::sqrt(3.0f);  // one attempt every 2 frames
    Battle();
    StepSeconds(12);
    ASSERT_GE(spawned.size(), 300u);
    int nearPlayer = 0;
    for (size_t i = 0; i < spawned.size(); ++i) {
        const Spawn& s = spawned[i];
        bool player = s.at.x < 0;
        nearPlayer += player;
        float ax = player ? -1000 : 1000;
        float dz = s.at.z;
        float side = std::abs(s.at.x - ax);
        // The sideways reach grows with z: 15 at dz = -50, 32.5 at 0 and 50 from dz = 50 on. A
        // spawn must lie between half and all of it, so 16.25 to 32.5 units aside at dz = 0.
        float d = 15 + 35 * std::clamp((dz + 50) / 100, 0.0f, 1.0f);
        EXPECT_LE(std::abs(dz), s.maxZDiffBefore + 1e-3f) << i;
        EXPECT_GE(side, d * 0.5f - 1e-3f) << i;
        EXPECT_LE(side, d + 1e-3f) << i;
    }
    EXPECT_NEAR(double(nearPlayer) / spawned.size(), 2.0 / 3.0, 0.07);
    EXPECT_FLOAT_EQ(spawned[50].maxZDiffBefore, 100);
}

TEST_F(SpawnerTest, CandidatesOutsideTheRectangleOrOnObstaclesAreRejected) {
    Leaders(0);
    // The rectangle ends 1 unit right of the player, and a wall on layer 9 covers z > 0 to the left.
    max->transform().SetPosition({-999, 0, 10000});
    // The wall spans x from -1150 to -950 and z from 0 to 1000. Candidates to the right are at
    // least 7.5 units away, past the rectangle's edge at -999, so only the left side at low z
    // remains.
    SceneObject* wall = SceneObject::Create("Wall");
    wall->layer = 9;
    wall->transform().SetPosition({-1050, 0, 500});
    wall->AddComponent<BoxCollider>()->size = {200, 4, 1000};
    spawner->avoidLayers = LayerMask::Of(9);
    spawner->waitInterval = 0.02f * std::sqrt(2.0f);
    Battle();
    StepSeconds(4);
    ASSERT_GE(spawned.size(), 100u);
    for (const Spawn& s : spawned) {
        EXPECT_LT(s.at.x, -1000);
        EXPECT_LT(s.at.z, 1.01f);
    }
}

TEST_F(SpawnerTest, DestroyedLeadersStopAnchoringAndNoLeaderMeansNoSpawn) {
    Leaders(1);
    Battle();
    float interval = spawner->waitInterval;
    Destroy(level->enemyLeaders[0]->sceneObject());
    Step();
    // Counted after the step that removes the leader, so earlier spawns around it are not checked.
    size_t before = spawned.size();
    StepSeconds(interval * 20);
    for (size_t i = before; i < spawned.size(); ++i) EXPECT_LT(spawned[i].at.x, 0);
    EXPECT_FLOAT_EQ(spawner->waitInterval, interval);
    Destroy(level->player->sceneObject());
    Step();
    before = spawned.size();
    LogCapture log;
    // Long enough for five attempts, none of which may spawn now that no leader is left to anchor
    // them.
    StepSeconds(interval * 5);
    EXPECT_EQ(spawned.size(), before);
    EXPECT_FALSE(log.Has(LogLevel::Error, ""));
}

}  // namespace
}  // namespace unit_test
