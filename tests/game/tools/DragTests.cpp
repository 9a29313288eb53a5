#include <glm/geometric.hpp>

#include "ToolWorld.h"
#include "engine/render/RenderList.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/tools/ButtonNoGraphics.h"
#include "game/tools/DragObject.h"
#include "game/tools/PressCounter.h"

namespace tool_test {
namespace {

// A camera behind and above the origin, looking 25 degrees down; a 2-unit cube at (0, 1, 0).
class DragTest : public ToolWorld {
protected:
    DragTest() {
        camera->transform().SetPosition({0, 8, -16});
        camera->transform().SetEulerAngles({25, 0, 0});
        cube = Box("Cube", {0, 1, 0}, {2, 2, 2}, 0);
        drag = cube->AddComponent<DragObject>();
        Step();
    }
    glm::vec3 At() const { return cube->transform().position(); }
    void ExpectAt(glm::vec3 want) { EXPECT_LT(glm::distance(At(), want), 1e-3f) << At().x << " " << At().y << " " << At().z; }

    SceneObject* cube;
    DragObject* drag;
};

TEST_F(DragTest, DepthMovesInXAndZOnly) {
    drag->movementOptions = MovementOptions::Depth;
    Press({0.5f, 1, 0});  // grabbed half a unit right of the centre, on the plane y = 1
    ASSERT_TRUE(drag->dragging());
    EXPECT_LT(glm::distance(drag->originalPressPos, glm::vec3(0.5f, 1, 0)), 1e-3f);
    for (glm::vec3 p : {glm::vec3(2.5f, 1, 3), glm::vec3(-4, 1, 6), glm::vec3(1.5f, 1, -2)}) {
        MoveTo(p);
        ExpectAt(p - glm::vec3(0.5f, 0, 0));  // the grab offset is kept
        EXPECT_NEAR(At().y, 1, 1e-4f);
    }
    Release();
    MoveTo({8, 1, 8});  // released: the pointer no longer moves it
    ExpectAt({1, 1, -2});
}

TEST_F(DragTest, HeightMovesInXAndYOnly) {
    drag->movementOptions = MovementOptions::Height;
    Press({0, 1, 0});
    for (glm::vec3 p : {glm::vec3(2, 3, 0), glm::vec3(-3, 5, 0), glm::vec3(1, 0.5f, 0)}) {
        MoveTo(p);
        ExpectAt(p);
        EXPECT_NEAR(At().z, 0, 1e-4f);
    }
    drag->movementOptions = MovementOptions(7);  // any value but Depth is Height
    EXPECT_EQ(drag->GetMovementPlaneFromOptions().normal, glm::vec3(0, 0, 1));
}

TEST_F(DragTest, AHeldPressWithoutMovementLeavesTheObjectAndOthersAreNotGrabbed) {
    Press({0, 1, 0});
    Step(10);
    EXPECT_EQ(At(), glm::vec3(0, 1, 0));
    Release();

    Press({6, 0, 6});  // beside the cube
    EXPECT_FALSE(drag->dragging());
    MoveTo({7, 0, 7});
    EXPECT_EQ(At(), glm::vec3(0, 1, 0));
    Release();

    Box("Shield", {0, 1, -3}, {3, 3, 0.5f}, 0);  // stands between the camera and the cube
    Press({0, 1, 0});
    EXPECT_FALSE(drag->dragging());
}

TEST_F(DragTest, APointerRayThatMissesThePlaneCountsAsTheOrigin) {
    drag->movementOptions = MovementOptions::Depth;
    Press({0.5f, 1, 0.5f});
    // The top of the screen looks 5 degrees up: it meets the plane y = 1 behind the camera.
    Send(PointerEventType::Move, {270, 959});
    ExpectAt(drag->originalTransformPos - drag->originalPressPos);
    ExpectAt({-0.5f, 0, -0.5f});

    MovementPlane plane{{0, 1, 0}, {0, 1, 0}};
    float enter = 5;
    EXPECT_FALSE(plane.Raycast({{0, 1, -10}, {0, 0, 1}}, enter));  // parallel, inside the plane
    EXPECT_EQ(enter, 0);
    EXPECT_FALSE(plane.Raycast({{0, 3, 0}, {1, 0, 0}}, enter));  // parallel, above it
    EXPECT_FALSE(plane.Raycast({{0, 3, 0}, {0, 1, 0}}, enter));  // pointing away
    ASSERT_TRUE(plane.Raycast({{0, 3, 0}, {0, -1, 0}}, enter));
    EXPECT_FLOAT_EQ(enter, 2);
}

// An invisible button over the lower left quarter of the screen, on a canvas of the screen's size.
class InvisibleButtonTest : public DragTest {
protected:
    InvisibleButtonTest() {
        SceneObject* canvasObj = SceneObject::Create("Canvas");
        canvasObj->AddComponent<RectTransform>();
        canvasObj->AddComponent<Canvas>();
        SceneObject* area = SceneObject::Create("Area", &canvasObj->transform());
        auto* rt = area->AddComponent<RectTransform>();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0.5f, 0.5f});
        rt->SetSizeDelta({0, 0});
        area->AddComponent<ButtonNoGraphics>();
        auto* button = area->AddComponent<Button>();
        counter = area->AddComponent<PressCounter>();
        button->onClick.AddListener([this] { counter->Press(); });
        Step();
    }
    void Tap(glm::vec2 at) {
        Send(PointerEventType::Down, at);
        Send(PointerEventType::Up, at);
    }
    PressCounter* counter;
};

TEST_F(InvisibleButtonTest, TakesPressesOverItsRectangleAndDrawsNothing) {
    Tap({100, 100});
    Tap({260, 470});
    Tap({400, 100});  // right of it
    Tap({100, 700});  // above it
    EXPECT_EQ(counter->presses, 2);

    RenderList list;
    UiSystem::Draw(list);
    EXPECT_TRUE(list.uiCommands().empty());
}

TEST_F(InvisibleButtonTest, APressOnTheButtonDoesNotGrabTheObjectBehindIt) {
    cube->transform().SetPosition({-3, 1, -8});  // in the lower left quarter of the screen
    ASSERT_LT(ScreenOf({-3, 1, -8}).x, 270);
    ASSERT_LT(ScreenOf({-3, 1, -8}).y, 480);
    Press({-3, 1, -8});
    EXPECT_FALSE(drag->dragging());
    EXPECT_EQ(counter->presses, 0);
    Release();
    EXPECT_EQ(counter->presses, 1);
}

}  // namespace
}  // namespace tool_test
