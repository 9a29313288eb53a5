#include <vector>

#include <glm/geometric.hpp>

#include "ToolWorld.h"
#include "engine/render/LineRenderer.h"
#include "game/tools/DrawTouchManager.h"
#include "game/services/HapticManager.h"

namespace tool_test {
namespace {

constexpr glm::vec3 kLift{0, DrawTouchManager::kLift, 0};

// Counts the selection ticks that reach the native haptics layer.
struct TickCounter : HapticPlugin::HapticNative {
    int ticks = 0;
    void _kelvaneHapticNotification(int) override {}
    void _kelvaneHapticImpact(int) override {}
    void _kelvaneHapticSelection() override { ++ticks; }
    bool _kelvaneHapticIsSupport() override { return true; }
};

class DrawTouchTest : public ToolWorld {
protected:
    DrawTouchTest() {
        SceneObject* o = SceneObject::Create("Draw");
        line = o->AddComponent<LineRenderer>();
        manager = o->AddComponent<DrawTouchManager>();
        manager->mainCamera = camera;
        manager->floorMask = LayerMask::Of(kFloor);
        manager->blockMask = LayerMask::Of(kBlock);
        manager->drawLineRenderer = line;
        blocker = Box("Blocker", {20, 1, 20}, {4, 2, 4}, kBlock);
        DrawTouchManager::OnDrawFinishedDelegate.Register({this, &DrawTouchTest::OnFinished});
        HapticPlugin::HapticManager::SetNative(&haptics);
        Step();
    }
    // The recorder goes before the engine does.
    ~DrawTouchTest() override { HapticPlugin::HapticManager::SetNative(nullptr); }

    // Copies the points during the notification, as listeners must.
    void OnFinished(TouchInfo info) {
        finished.push_back(info.touchPositions);
        lineAtNotification = info.lineRendererRef.get();
    }
    std::vector<glm::vec3> Floor(const std::vector<glm::vec3>& lifted) {
        std::vector<glm::vec3> out;
        for (auto& p : lifted) out.push_back(p - kLift);
        return out;
    }

    LineRenderer* line;
    DrawTouchManager* manager;
    SceneObject* blocker;
    std::vector<std::vector<glm::vec3>> finished;
    LineRenderer* lineAtNotification = nullptr;
    TickCounter haptics;
};

void ExpectNear(const std::vector<glm::vec3>& got, const std::vector<glm::vec3>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_LT(glm::distance(got[i], want[i]), 1e-3f) << "point " << i;
}

TEST_F(DrawTouchTest, StrokeCollectsLiftedFloorPointsAndHandsThemOutOnRelease) {
    std::vector<glm::vec3> path = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {2, 0, 3}};
    Press(path[0]);
    for (size_t i = 1; i < path.size(); ++i) MoveTo(path[i]);
    ExpectNear(Floor(manager->touchPositions), path);
    EXPECT_EQ(line->positionCount(), 4);
    EXPECT_LT(glm::distance(line->GetPosition(3), path[3] + kLift), 1e-3f);
    EXPECT_EQ(haptics.ticks, 4);  // one tick per accepted point
    EXPECT_TRUE(finished.empty());

    Release();
    ASSERT_EQ(finished.size(), 1u);
    ExpectNear(Floor(finished[0]), path);
    EXPECT_EQ(lineAtNotification, line);
    EXPECT_EQ(line->positionCount(), 0);             // the drawn line disappears
    EXPECT_EQ(manager->touchPositions.size(), 4u);   // the list stays until the next stroke
}

TEST_F(DrawTouchTest, PointsCloserThanThePrecisionAndHeldFramesAddNothing) {
    Press({0, 0, 0});
    struct Case {
        glm::vec3 to;
        size_t count;  // points after the move
    } cases[] = {
        {{0.15f, 0, 0}, 1},  // 0.15 from the first point
        {{0.19f, 0, 0}, 1},  // still under 0.2 from the first point
        {{0.21f, 0, 0}, 2},  // measured from the last accepted point, not the last pointer place
        {{0.35f, 0, 0}, 2},
        {{0.45f, 0, 0}, 3},
    };
    for (auto& c : cases) {
        MoveTo(c.to);
        EXPECT_EQ(manager->touchPositions.size(), c.count) << c.to.x;
    }
    Step(5);  // held still
    EXPECT_EQ(manager->touchPositions.size(), 3u);
}

TEST_F(DrawTouchTest, BlockedOrMissedPressesStartNoStrokeAndClearNothing) {
    Press({20, 2, 20});  // on the blocker: no stroke, yet the release notifies, with an empty list
    Release();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished[0].empty());

    Press({0, 0, 0});
    MoveTo({3, 0, 0});
    Release();
    const std::vector<glm::vec3> first = manager->touchPositions;

    Press({20, 2, 20});  // on the blocker
    EXPECT_EQ(manager->touchPositions, first);
    EXPECT_EQ(line->positionCount(), 0);
    MoveTo({21, 2, 21});  // still over the blocker: nothing
    EXPECT_EQ(manager->touchPositions.size(), 2u);
    MoveTo({25, 0, 25});  // over open floor the old list goes on growing
    ASSERT_EQ(manager->touchPositions.size(), 3u);
    Release();
    ASSERT_EQ(finished.size(), 3u);
    EXPECT_EQ(finished[2].size(), 3u);

    camera->transform().SetEulerAngles({-90, 0, 0});  // looking up: the floor is never under the pointer
    Send(PointerEventType::Down, {270, 480});
    EXPECT_EQ(manager->touchPositions.size(), 3u);
}

TEST_F(DrawTouchTest, WidthCurveHasAKeyPerPointAndThinsWithDepth) {
    // z = -70 gives 0.8 + 0.2; 140 gives 0.4, raised to 0.5; -560 gives 2.4, lowered to 2.
    struct Case {
        float z, width;
    } cases[] = {{-70, 1.0f}, {140, 0.5f}, {-560, 2.0f}, {0, 0.8f}, {105, 0.5f}, {-420, 2.0f}};
    for (auto& c : cases) EXPECT_FLOAT_EQ(DrawTouchManager::WidthAtDepth(c.z), c.width) << c.z;

    for (auto& c : cases) manager->UpdateLine({0, 0, c.z});
    const auto& keys = line->widthCurve.keys();
    const int n = 6;
    ASSERT_EQ(int(keys.size()), n);
    for (int k = 0; k < n; ++k) {
        EXPECT_FLOAT_EQ(keys[size_t(k)].time, float(k) / n);
        EXPECT_FLOAT_EQ(keys[size_t(k)].value, cases[k].width) << k;
    }
    EXPECT_EQ(manager->drawCurve.length(), n);
}

}  // namespace
}  // namespace tool_test
