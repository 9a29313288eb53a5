#include <cmath>

#include "MatchWorld.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/hud/ArrowRenderer.h"

namespace match_test {
namespace {

constexpr float W = 1040, H = 1880;  // a 1080 x 1920 canvas less 20 units a side

// The walk the markers are defined by: whole-unit steps from the player until the border.
ArrowRenderer::Placement Walk(glm::vec2 c, glm::vec2 t) {
    ArrowRenderer::Placement p;
    glm::vec2 d = t - c;
    float m = glm::length(d);
    if (m <= 1) return p;
    glm::vec2 u = d / m;
    for (float s = 1; s < m; s += 1) {
        glm::vec2 q = c + u * s;
        if (q.x <= -W / 2 || q.x >= W / 2 || q.y <= -H / 2 || q.y >= H / 2) {
            p.visible = true;
            p.position = q;
            return p;
        }
    }
    return p;
}

TEST(ArrowPlacement, BorderHidingAndRotation) {
    struct Case {
        glm::vec2 from, to;
        bool visible;
        glm::vec2 at;  // when visible
        float angle;
    } cases[] = {
        {{0, 0}, {0.6f, 0.6f}, false, {}, 0},       // within one unit of the player
        {{0, 0}, {300, -400}, false, {}, 0},        // on screen, inside the border
        {{0, 0}, {2000, 0}, true, {520, 0}, -90},   // to the right: on the inset border, rotated -90
        {{0, 0}, {-2000, 0}, true, {-520, 0}, 90},  // to the left: +90
        {{0, 0}, {0, 3000}, true, {0, 940}, 0},     // straight up
        {{0, 0}, {0, -3000}, true, {0, -940}, 180}, // straight down: a zero cross product counts as positive
        {{100, 0}, {519.5f, 0}, false, {}, -90},    // just inside the border stays hidden
        {{100, 0}, {521, 0}, true, {520, 0}, -90},  // just across it shows on it
    };
    for (auto& c : cases) {
        auto p = ArrowRenderer::Place(c.from, c.to, W, H);
        SCOPED_TRACE(testing::Message() << "to " << c.to.x << "," << c.to.y);
        EXPECT_EQ(p.visible, c.visible);
        if (c.visible) {
            EXPECT_NEAR(p.position.x, c.at.x, 1e-3f);
            EXPECT_NEAR(p.position.y, c.at.y, 1e-3f);
            EXPECT_NEAR(p.angle, c.angle, 1e-3f);
        }
    }
}

TEST(ArrowPlacement, SameStepAsTheWalkEverywhere) {
    Engine eng;
    Random::InitState(11);
    for (int i = 0; i < 20000; ++i) {
        glm::vec2 c{Random::Range(-700.0f, 700.0f), Random::Range(-1100.0f, 1100.0f)};  // sometimes off screen
        glm::vec2 t{Random::Range(-4000.0f, 4000.0f), Random::Range(-4000.0f, 4000.0f)};
        if (i % 7 == 0) t.y = c.y;  // axis-aligned rays
        auto want = Walk(c, t);
        auto got = ArrowRenderer::Place(c, t, W, H);
        ASSERT_EQ(got.visible, want.visible) << c.x << "," << c.y << " -> " << t.x << "," << t.y;
        if (want.visible) {
            ASSERT_EQ(got.position.x, want.position.x) << c.x << "," << c.y << " -> " << t.x << "," << t.y;
            ASSERT_EQ(got.position.y, want.position.y);
        }
    }
}

// A camera above and behind the player, looking down the +z axis at it, and the HUD canvas.
class ArrowRendererTest : public MatchWorld {
protected:
    void SetUp() override {
        SceneObject* cam = SceneObject::Create("Camera");
        cam->transform().SetPosition({0, 20, -20});
        cam->transform().LookAt({0, 0, 0});
        camera = cam->AddComponent<Camera>();
        SceneObject* c = SceneObject::Create("Canvas");
        canvas = c->AddComponent<Canvas>();
        c->AddComponent<RectTransform>();
        playerSide = MakeSide(true, "You", Color(0, 0, 1));
        player = MakeLeader(playerSide);
        arrows = player->sceneObject().AddComponent<ArrowRenderer>();
        arrows->arrowTemplate = {LoadTemplate("HudArrow")};
        arrows->dotTemplate = {LoadTemplate("HudDot")};
        arrows->Init(canvas, camera);
    }
    Image* ArrowOf(SnakeLeader* l) { return arrows->arrowsByAllegiance.Find(l->allegiance.get())->get(); }

    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    std::shared_ptr<SnakeAllegiance> playerSide;
    SnakeLeader* player = nullptr;
    ArrowRenderer* arrows = nullptr;
};

TEST_F(ArrowRendererTest, BehindCameraTargetsAreMovedOntoTheLineInFrontOfIt) {
    glm::vec3 me{0, 0, 0};
    glm::vec3 ahead{5, 0, 30};
    EXPECT_EQ(arrows->AdjustedVectorBehindCamera(ahead, me), ahead);
    glm::vec3 behind{40, 0, -60};  // camera z is -20
    glm::vec3 moved = arrows->AdjustedVectorBehindCamera(behind, me);
    EXPECT_NEAR(moved.z, -18, 1e-4f);  // 90 % of the way to the camera plane
    EXPECT_NEAR(moved.x, 12, 1e-4f);   // on the line towards the target
    EXPECT_GT(moved.z, camera->transform().position().z);
    // Projected, it lies on the target's side (right), not mirrored.
    glm::vec2 c = arrows->ConvertVector(me), t = arrows->ConvertVector(moved);
    EXPECT_GT(t.x, c.x);
}

// The markers' one-read-per-pass projection must stay the camera's and the canvas's own, to the bit.
TEST_F(ArrowRendererTest, PassProjectionMatchesTheCameraAndCanvas) {
    camera->transform().SetPosition({3, 25, -31});
    camera->transform().LookAt({1, 0, 4});
    glm::vec3 points[] = {
        {0, 0, 0},          // straight ahead
        {-250, 3, 900},     // far ahead, to the left
        {40, 0, -60},       // behind the camera: mirrored, as the camera does it
        {3, 25, -31},       // on the camera itself (zero w)
        {1e4f, -7, 1e-3f},  // far off to the right
    };
    ArrowRenderer::Projection view = arrows->TakeProjection();
    for (const glm::vec3& p : points) {
        glm::vec3 screen = camera->WorldToScreenPoint(p);
        glm::vec3 want = canvas->transform().InverseTransformPoint({screen.x, screen.y, 0});
        glm::vec2 got = view.Convert(p);
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y << "," << p.z);
        EXPECT_EQ(got.x, want.x);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(arrows->ConvertVector(p), got);
    }
}

// A marker whose inputs did not move keeps its placement, yet one moved by anyone else is put back,
// and a camera move places it afresh.
TEST_F(ArrowRendererTest, StillMarkersKeepTheirPlaceAndAreRestored) {
    SnakeLeader* east = MakeLeader(MakeSide(false, "East", Color(1, 0, 0)), {200, 0, 30});
    MakeLevel(player, {east}, 60);
    Step(3);
    Image* arrow = ArrowOf(east);
    auto* rt = arrow->GetComponent<RectTransform>();
    ASSERT_TRUE(arrow->sceneObject().activeSelf());
    SceneObject* turned = SceneObject::Create("Turned");  // what a write of the angle gives
    auto expected = [&] {
        ArrowRenderer::Projection view = arrows->TakeProjection();
        glm::vec3 me = player->transform().position();
        glm::vec3 target = arrows->AdjustedVectorBehindCamera(east->transform().position(), me);
        glm::vec2 inner = arrows->InnerSize();
        return ArrowRenderer::Place(view.Convert(me), view.Convert(target), inner.x, inner.y);
    };
    auto expectPlaced = [&](const char* when) {
        SCOPED_TRACE(when);
        ArrowRenderer::Placement want = expected();
        ASSERT_TRUE(want.visible);
        EXPECT_EQ(rt->anchoredPosition(), want.position);
        turned->transform().SetLocalEulerAngles({0, 0, want.angle});
        EXPECT_EQ(arrow->transform().localRotation(), turned->transform().localRotation());
    };
    expectPlaced("settled");
    const glm::vec2 settled = rt->anchoredPosition();

    arrow->transform().SetLocalEulerAngles({0, 0, 45});
    rt->SetAnchoredPosition({3, 4});
    Step(1);
    expectPlaced("moved by someone else");
    EXPECT_EQ(rt->anchoredPosition(), settled);

    camera->transform().SetPosition(camera->transform().position() + glm::vec3(0, 0, 150));
    Step(1);
    expectPlaced("after the camera moved");
    EXPECT_NE(rt->anchoredPosition(), settled);
}

// A window turned from portrait to landscape mid-match: the next pass keeps to the new border.
TEST_F(ArrowRendererTest, MarkersTakeTheNewBorderAfterAResize) {
    SnakeLeader* east = MakeLeader(MakeSide(false, "East", Color(1, 0, 0)), {200, 0, 0});
    MakeLevel(player, {east}, 60);
    Step(3);
    auto* rt = ArrowOf(east)->GetComponent<RectTransform>();
    EXPECT_NEAR(rt->anchoredPosition().x, W / 2, 1.01f);
    Screen::width = 1280;
    Screen::height = 720;
    Step(2);
    glm::vec2 inner = arrows->InnerSize();
    EXPECT_GT(inner.x, W + 500) << "the landscape canvas is wider";
    EXPECT_NEAR(rt->anchoredPosition().x, inner.x / 2, 1.01f);
    EXPECT_LT(std::abs(rt->anchoredPosition().y), inner.y / 2);
    Screen::width = 540;
    Screen::height = 960;
}

TEST_F(ArrowRendererTest, ArrowsFollowLeadersStopAtEliminationAndAllHideAtTheEnd) {
    SnakeLeader* east = MakeLeader(MakeSide(false, "East", Color(1, 0, 0)), {200, 0, 0});
    SnakeLeader* near = MakeLeader(MakeSide(false, "Near", Color(0, 1, 0)), {2, 0, 2});
    SnakeLeader* west = MakeLeader(MakeSide(false, "West", Color(1, 1, 0)), {-200, 0, 0});
    MakeLevel(player, {east, near, west}, 60);
    Step(3);
    ASSERT_EQ(arrows->arrowsByAllegiance.size(), 3u);
    EXPECT_EQ(ArrowOf(east)->color, east->allegiance->material->color);
    EXPECT_TRUE(ArrowOf(east)->sceneObject().activeSelf());
    EXPECT_FALSE(ArrowOf(near)->sceneObject().activeSelf());  // on screen
    EXPECT_NEAR(ArrowOf(east)->transform().localEulerAngles().z, 270, 1);  // -90
    auto* rt = ArrowOf(east)->GetComponent<RectTransform>();
    EXPECT_NEAR(rt->anchoredPosition().x, W / 2, 1.01f);

    Image* westArrow = ArrowOf(west);
    GlobalCallbacks::SnakeLeaderKilled.NotifyAction(west);
    GlobalCallbacks::SnakeLeaderKilled.NotifyAction(player);  // the player's own elimination changes nothing
    EXPECT_EQ(arrows->arrowsByAllegiance.size(), 2u);
    east->transform().SetPosition({0, 0, 400});  // now ahead, far up the screen
    Step(2);
    EXPECT_FALSE(westArrow->sceneObject().activeSelf());
    EXPECT_NEAR(ArrowOf(east)->transform().localEulerAngles().z, 0, 1);

    // Dots: spawned hidden, shown and tinted by the next pass, removed when the stickman is taken.
    SceneObject* s = SceneObject::Create(SceneObjectDef{.name = "Stickman", .active = false});
    s->transform().SetPosition({-300, 0, 0});
    auto* stickman = s->AddComponent<ZevurEzad::Units::SnakeRegular>();
    s->SetActive(true);
    GlobalCallbacks::StickmanSpawnedDlg.NotifyAction(stickman);
    ASSERT_EQ(arrows->dotsByStickman.size(), 1u);
    Image* dot = arrows->dotsByStickman[0].image.get();
    EXPECT_FALSE(dot->sceneObject().activeSelf());
    Step(2);
    EXPECT_TRUE(dot->sceneObject().activeSelf());
    GlobalCallbacks::StickmanNotIdleDlg.NotifyAction(stickman);
    EXPECT_TRUE(arrows->dotsByStickman.empty());
    GlobalCallbacks::StickmanNotIdleDlg.NotifyAction(stickman);  // a second notice is ignored

    GlobalCallbacks::StickmanSpawnedDlg.NotifyAction(stickman);
    Step(2);
    GlobalCallbacks::TimerEndedDlg.NotifyAction();
    Step(2);
    EXPECT_FALSE(ArrowOf(east)->sceneObject().activeSelf());
    EXPECT_FALSE(arrows->dotsByStickman[0].image->sceneObject().activeSelf());
}

}  // namespace
}  // namespace match_test
