// The DrawSandbox scene played by pointer events: a stroke becomes a solid, the crates and the
// panel drag on their planes, and the invisible strip at the top counts its presses.
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "ToolWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/tools/DrawTouchManager.h"
#include "game/tools/GenerateMesh.h"
#include "game/tools/PressCounter.h"

using namespace engine;

namespace {

class DrawSandboxTest : public tool_test::ToolEngine {
protected:
    DrawSandboxTest() {
        eng.scenes().LoadScene("DrawSandbox");
        eng.Step(0);
        Step(2);
    }
    SceneObject* Find(const char* name) {
        for (auto* root : eng.scenes().activeScene().roots())
            if (root->name == name) return root;
        return nullptr;
    }
};

TEST_F(DrawSandboxTest, AStrokeDrawnWithThePointerBecomesASolid) {
    ASSERT_TRUE(eng.scenes().lastFailed().empty());
    auto* line = Find("Drawing")->GetComponent<LineRenderer>();
    auto* filter = Find("Extruded")->GetComponent<MeshFilter>();
    // A loop on the open floor in front of the camera, one pointer move per frame.
    Send(PointerEventType::Down, ScreenOf({0, 0, -6}));
    const int moves = 40;
    for (int i = 1; i <= moves; ++i) {
        float a = float(i) / moves * glm::two_pi<float>();
        Send(PointerEventType::Move, ScreenOf({5 * std::sin(a), 0, -6 + 3 - 3 * std::cos(a)}));
    }
    const int points = line->positionCount();
    EXPECT_GT(points, 30);
    EXPECT_FALSE(filter->mesh && !filter->mesh->vertices.empty());  // nothing extruded while drawing
    Send(PointerEventType::Up, Input::mousePosition());
    EXPECT_EQ(line->positionCount(), 0);
    ASSERT_TRUE(filter->mesh);
    EXPECT_EQ(int(filter->mesh->vertices.size()), points * 11);
}

TEST_F(DrawSandboxTest, CratesAndThePanelDragOnTheirPlanes) {
    struct Case {
        const char* object;
        glm::vec3 delta;  // the pointer's move on the object's plane
    } cases[] = {{"FlatCrate", {3, 0, -4}}, {"UprightPanel", {-2, 2, 0}}};
    for (auto& c : cases) {
        Transform& t = Find(c.object)->transform();
        glm::vec3 start = t.position();
        Send(PointerEventType::Down, ScreenOf(start));
        for (int i = 1; i <= 10; ++i) Send(PointerEventType::Move, ScreenOf(start + c.delta * (i / 10.0f)));
        Send(PointerEventType::Up, Input::mousePosition());
        EXPECT_LT(glm::distance(t.position(), start + c.delta), 1e-2f) << c.object;
    }
}

TEST_F(DrawSandboxTest, TheInvisibleStripCountsItsPresses) {
    auto* counter = Find("UI")->GetComponentInChildren<PressCounter>();
    ASSERT_TRUE(counter);
    for (glm::vec2 at : {glm::vec2(100, 930), glm::vec2(440, 900), glm::vec2(270, 500)}) {
        Send(PointerEventType::Down, at);
        Send(PointerEventType::Up, at);
    }
    EXPECT_EQ(counter->presses, 2);  // the third tap was on the floor
    EXPECT_EQ(counter->label->text, "Invisible button here - presses: 2");
}

}  // namespace
