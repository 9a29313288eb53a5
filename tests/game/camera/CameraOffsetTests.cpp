#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/CameraRig.h"
#include "game/camera/CameraOffsetManager.h"
#include "game/core/GlobalCallbacks.h"
#include "game/match/Level.h"

using namespace engine;

namespace {

// dt = 1/16 s and a glide of 0.25 s: the glide writes at t = 0, 1/16, ..., 0.25 exactly.
class CameraOffsetTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.0625f;
    void SetUp() override {
        SceneObject* rig = SceneObject::Create("Rig");
        cam = rig->AddComponent<VirtualCamera>();
        cam->priority = 1;
        offset = rig->AddComponent<CameraOffset>();
        manager = rig->AddComponent<CameraOffsetManager>();
        manager->difference = {0, 1, -1};
        manager->maxOffset = {0, 3, -3};
        manager->time = 0.25f;
        eng.Step(kDt);  // Start
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) eng.Step(kDt);
    }

    Engine eng;
    VirtualCamera* cam;
    CameraOffset* offset;
    CameraOffsetManager* manager;
};

TEST_F(CameraOffsetTest, GrowsByTheStepUntilTheTargetReachesTheMaximumLength) {
    std::vector<glm::vec3> targets;
    for (int i = 0; i < 5; ++i) {
        manager->AddOffset();
        targets.push_back(manager->targetOffset);
    }
    // Lengths 0, √2, √8 are below 3; √18 is not, so growth stops one step past the limit.
    EXPECT_EQ(targets, (std::vector<glm::vec3>{{0, 1, -1}, {0, 2, -2}, {0, 3, -3}, {0, 3, -3}, {0, 3, -3}}));
    // A glide needs 4 steps of 1/16 s, so after 6 it has ended and offsetChanger is empty.
    Steps(6);
    EXPECT_EQ(offset->offset, glm::vec3(0, 3, -3));
    EXPECT_FALSE(manager->offsetChanger);
    manager->AddOffset();  // at the limit: no glide starts
    EXPECT_FALSE(manager->offsetChanger);
}

TEST_F(CameraOffsetTest, GlideIsLinearAndARelinkRestartsFromWhereTheCameraIs) {
    manager->AddOffset();
    EXPECT_EQ(offset->offset, glm::vec3(0));  // the first write is the start
    Steps(2);                                  // t = 1/8 of 1/4: half way
    EXPECT_EQ(offset->offset, glm::vec3(0, 0.5f, -0.5f));
    manager->AddOffset();  // restart from (0, .5, -.5) towards (0, 2, -2), a full 0.25 s
    Steps(2);
    // Half way from 0.5 to 2 is 0.5 + 1.5 * 0.5 = 1.25. The new target was counted from the old
    // target (0, 1, -1), not from the offset reached so far.
    EXPECT_EQ(offset->offset, glm::vec3(0, 1.25f, -1.25f));
    Steps(2);
    EXPECT_EQ(offset->offset, glm::vec3(0, 2, -2));
}

TEST_F(CameraOffsetTest, LevelLoadPointsTheRigAtThePlayerOnce) {
    SceneObject* player = SceneObject::Create("Player");
    auto* level = SceneObject::Create("Level")->AddComponent<Level>();
    level->player = player->AddComponent<SnakePlayer>();
    GlobalCallbacks::LevelLoadedDlg.NotifyAction(level);
    EXPECT_EQ(cam->follow.get(), &player->transform());
    EXPECT_EQ(cam->priority, 10);
    // An empty list means the handler removed itself, so a later load won't redirect this rig.
    EXPECT_TRUE(GlobalCallbacks::LevelLoadedDlg.empty());
}

}  // namespace
