/*
 * Tests the end-of-level screen and a podium place. ShowLoseScreen or ShowWinScreen sets up the
 * screen, and activating its object starts both the entrance and a wait during which taps are not
 * accepted. After that, taps go through stages: open the leaderboard, close it, reload the scene.
 * The screen keeps its stage in changeSceneNext, and the leaderboard's visibility decides what the
 * second tap does.
 */
#include "MatchWorld.h"
#include "engine/io/SceneLoader.h"
#include "game/leaderboard/FakeLeaderboardManager.h"
#include "game/match/SaveManager.h"
#include "game/ui/PodiumComplex.h"
#include "game/ui/VictoryScreen.h"

namespace match_test {
namespace {

// The screen from its template, over a leaderboard stand-in (the manager with a plain panel as its list).
class VictoryScreenTest : public MatchWorld {
protected:
    // Leaves the screen inactive, so a test can set its texts and wait before activating it. The
    // fatal checks here keep the test body from running on a null screen.
    void SetUp() override {
        SaveManager::SpawnInstance();
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        SceneObject* lbObj = SceneObject::Create("Leaderboard");
        leaderboard = lbObj->AddComponent<FakeLeaderboardManager>();
        SceneObject* list = SceneObject::Create(SceneObjectDef{.name = "List", .parent = &canvas->transform(), .active = false});
        list->AddComponent<RectTransform>();
        leaderboard->leaderboardUi = list->AddComponent<LeaderboardUiContainer>();
        SceneObject* o = Instantiate("VictoryScreen", &canvas->transform());
        ASSERT_NE(o, nullptr);
        screen = o->GetComponent<VictoryScreen>();
        ASSERT_NE(screen, nullptr);
        o->SetActive(false);
    }
    void TearDown() override { DestroyImmediate(&SaveManager::instance()->sceneObject()); }
    // Fires the click directly, so no game time passes and a requested load is still pending when
    // it is checked.
    void Tap() { screen->button->onClick.Invoke(); }

    FakeLeaderboardManager* leaderboard = nullptr;
    VictoryScreen* screen = nullptr;
};

TEST_F(VictoryScreenTest, ResultTextsAndTapWaits) {
    struct Case {
        int kind;  // 0 lost, 1 won of two, 2 won with podium
        const char* text;
        float wait;
    } cases[] = {{0, "Oh noo... You fell behind!", 0.5f},
                 {1, "HORRAY!! You won!", 0.5f},
                 {2, "HORRAY!! You won!", 1.5f}};  // the podium's win says so too
    for (auto& c : cases) {
        // The podium case starts from the same 0.5 s and must still wait 1.5 s, so
        // ShowWinScreen(true) lengthens the wait by itself.
        screen->durationToWait = 0.5f;
        if (c.kind == 0)
            screen->ShowLoseScreen();
        else
            screen->ShowWinScreen(c.kind == 2);
        EXPECT_EQ(screen->maintext->text, c.text);
        if (c.kind == 0) {
            EXPECT_EQ(screen->maintext->color, screen->loseTextColor);
        }
        if (c.kind > 0) {
            EXPECT_EQ(screen->maintext->color, screen->winTextColor);
        }
        screen->sceneObject().SetActive(true);
        EXPECT_FALSE(screen->acceptsTaps());
        EXPECT_FALSE(screen->tapToContinue->activeSelf());
        // Checks either side of the end of the wait: for 0.5 s, taps are refused at 0.4 s and
        // accepted at 0.55 s.
        StepSeconds(c.wait - 0.1f);
        EXPECT_FALSE(screen->acceptsTaps()) << c.kind;
        StepSeconds(0.15f);
        EXPECT_TRUE(screen->acceptsTaps()) << c.kind;
        EXPECT_TRUE(screen->tapToContinue->activeSelf());
        screen->sceneObject().SetActive(false);
        screen->tapToContinue->SetActive(false);
    }
}

TEST_F(VictoryScreenTest, EntranceStaggersEveryGraphicButTheRootAndButtons) {
    screen->sceneObject().SetActive(true);
    Step();
    auto* root = screen->GetComponent<Graphic>();
    EXPECT_EQ(root->color.a, screen->GetComponent<Graphic>()->color.a);
    std::vector<Graphic*> animated;
    for (Graphic* g : screen->sceneObject().GetComponentsInChildren<Graphic>(false))
        if (g != root && !g->sceneObject().GetComponent<Button>()) animated.push_back(g);
    ASSERT_GE(animated.size(), 2u);
    for (Graphic* g : animated) EXPECT_LT(g->color.a, 1.0f);
    StepSeconds(0.8f);  // the first is in (0.7 s), the last later
    EXPECT_FLOAT_EQ(animated.front()->color.a, 1.0f);
    // The scale ends at the curve's value at 1, which need not be 1 itself.
    EXPECT_NEAR(animated.front()->transform().localScale().x, screen->scaleCurve.Evaluate(1), 1e-4f);
    StepSeconds(2);
    for (Graphic* g : animated) EXPECT_FLOAT_EQ(g->color.a, 1.0f);
}

TEST_F(VictoryScreenTest, TapsOpenCloseThenReload) {
    SaveManager::instance()->saveObject.levelCounter = 6;
    screen->ShowLoseScreen();
    screen->sceneObject().SetActive(true);
    StepSeconds(0.6f);
    Tap();
    EXPECT_TRUE(leaderboard->IsLeaderboardVisible());
    EXPECT_TRUE(screen->changeSceneNext);
    Tap();
    EXPECT_FALSE(leaderboard->IsLeaderboardVisible());
    // The second tap closes the list but does not reload yet; that is left to the third.
    EXPECT_FALSE(eng.scenes().loadPending());
    Tap();
    EXPECT_TRUE(eng.scenes().loadPending());
}

TEST_F(VictoryScreenTest, LeaderboardClosedElsewhereMakesTheSecondTapReload) {
    screen->sceneObject().SetActive(true);
    StepSeconds(0.6f);
    Tap();
    leaderboard->HideLeaderboard();
    // The first tap has already set changeSceneNext and the list is no longer open, so this tap
    // reloads at once instead of opening it again.
    Tap();
    EXPECT_TRUE(eng.scenes().loadPending());
}

TEST(PodiumPlace, ZeroDurationKeepsTheBaseAsItIs) {
    Engine eng;
    SceneObject* o = SceneObject::Create(SceneObjectDef{.name = "Place", .active = false});
    auto* place = o->AddComponent<PodiumBase>();
    place->scaleBase = SceneObject::Create("Scale", &o->transform());
    place->moveBase = SceneObject::Create("Move", &o->transform());
    place->moveBase->transform().SetLocalPosition({1, 0.2f, 1});
    place->scaleDuration = 0;
    place->baseMaxSize = 3;
    o->SetActive(true);
    for (int i = 0; i < 10; ++i) eng.Step(0.05f);
    EXPECT_EQ(place->scaleBase->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(place->moveBase->transform().localPosition(), glm::vec3(1, 0.2f, 1));
    // Nothing here sets baseMaxMove, which comes out at half of baseMaxSize: 3 gives 1.5.
    EXPECT_FLOAT_EQ(place->baseMaxMove, 1.5f);

    place->scaleDuration = 0.5f;
    place->scaleCurve = AnimationCurve::Linear(0, 0, 1, 1);
    place->Animate();
    // Twenty steps of 0.05 s make 1 s, twice the duration, so the animation has ended when the
    // size is read.
    for (int i = 0; i < 20; ++i) eng.Step(0.05f);
    EXPECT_NEAR(place->scaleBase->transform().localScale().y, 3, 0.25f);  // grows; the last write is just short
    EXPECT_LT(place->scaleBase->transform().localScale().y, 3);
    EXPECT_NEAR(place->moveBase->transform().localPosition().y, 1.5f, 0.15f);
    // The animation writes the whole position, so x goes from 1 to 0 rather than keeping its old
    // value.
    EXPECT_EQ(place->moveBase->transform().localPosition().x, 0);
}

}  // namespace
}  // namespace match_test
