#include "MatchWorld.h"
#include "engine/render/CameraRig.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/TimerCount.h"
#include "game/ui/PodiumComplex.h"
#include "game/ui/VictoryScreen.h"

namespace match_test {
namespace {

TEST(TimerFormat, MinutesAndPaddedSeconds) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{75, "1:15"}, {65, "1:05"}, {5, "0:05"}, {0, "0:00"}, {60, "1:00"}, {600, "10:00"}, {-3, "0:00"}};
    for (auto& c : cases) EXPECT_EQ(TimerCount::GetTimeFormat(c.seconds), c.text) << c.seconds;
}

// A whole match on the HUD: the player and n AI leaders, the timer, the victory screen and a podium.
class TimerCountTest : public MatchWorld {
protected:
    struct Kill {
        double at;  // seconds after the battle started
        SnakeLeader* leader;
        size_t remainingAtKill;  // live snakes when it was announced, itself included
    };

    void Build(int nAi, int seconds) {
        // Before the leaders: at the time end the leaders stand idle again, so the dance that Win
        // started is read before they hear it.
        GlobalCallbacks::BattleStarted.Register({this, &TimerCountTest::OnBattle});
        GlobalCallbacks::SnakeLeaderKilled.Register({this, &TimerCountTest::OnKilled});
        GlobalCallbacks::LevelFinishedDlg.Register({this, &TimerCountTest::OnFinished});
        GlobalCallbacks::TimerEndedDlg.Register({this, &TimerCountTest::OnTimerEnded});
        panel = MakePanel();
        player = MakeLeader(MakeSide(true, "You", Color(0.2f, 0.5f, 1)));
        std::vector<SnakeLeader*> ai;
        for (int i = 0; i < nAi; ++i) {
            aiSides.push_back(MakeSide(false, "Ai" + std::to_string(i), Color(1, 0.2f * i, 0)));
            ai.push_back(MakeLeader(aiSides.back()));
        }
        aiLeaders.assign(ai.begin(), ai.end());

        SceneObject* hud = SceneObject::Create(SceneObjectDef{.name = "Timer", .active = false});
        timer = hud->AddComponent<TimerCount>();
        timer->scoringPanel = panel;
        for (auto* field : {&timer->timerText, &timer->auxTimerText, &timer->countdownText}) {
            SceneObject* t = SceneObject::Create("Text", &hud->transform());
            *field = t->AddComponent<Text>();
        }
        timer->overlay = SceneObject::Create("Overlay", &hud->transform())->AddComponent<Image>();
        timer->winOverlay = SceneObject::Create(SceneObjectDef{.name = "WinOverlay", .active = false});
        timer->joystick = SceneObject::Create("Joystick");

        SceneObject* screen = SceneObject::Create("Victory");
        victory = screen->AddComponent<VictoryScreen>();
        screen->AddComponent<Button>();
        victory->maintext = SceneObject::Create("Main", &screen->transform())->AddComponent<Text>();
        timer->victoryScreen = victory;

        SceneObject* podiumObj = SceneObject::Create("Podium");
        podium = podiumObj->AddComponent<PodiumComplex>();
        podium->farCamera = SceneObject::Create("Far", &podiumObj->transform())->AddComponent<VirtualCamera>();
        podium->farCamera->priority = 0;
        for (auto [place, figure] : {std::pair{&podium->first, &podium->firstPlaceRenderer},
                                     std::pair{&podium->second, &podium->secondPlaceRenderer},
                                     std::pair{&podium->third, &podium->thirPlaceRenderer}}) {
            SceneObject* p = SceneObject::Create(SceneObjectDef{.name = "Place", .parent = &podiumObj->transform(), .active = false});
            *place = p->AddComponent<PodiumBase>();
            *figure = p->AddComponent<MeshRenderer>();
        }

        hud->SetActive(true);
        Step();  // the timer's first frame: it listens for the level from now on
        level = MakeLevel(player, ai, seconds);
        Step();  // the level announces itself: rows exist from here
    }
    void OnBattle() { battleAt = Time::time; }
    void OnKilled(SnakeLeader* l) { kills.push_back({Time::time - battleAt, l, panel->GetRemainingLeaders().size()}); }
    void OnFinished(bool won) {
        result = won ? 1 : 0;
        finishedAt = Time::time - battleAt;
        killsAtFinish = kills.size();
    }
    void OnTimerEnded() {
        timerEndedAfterFinish = result >= 0;
        winners.clear();
        for (auto& l : aiLeaders)
            if (Dances(l)) winners.push_back(l);
        if (Dances(player)) winners.push_back(player);
    }
    bool Won(Ref<SnakeLeader> l) const { return std::find(winners.begin(), winners.end(), l) != winners.end(); }

    // Everything gone, recorders reset: the next Build starts a new match.
    void TearDownWorld() {
        GlobalCallbacks::UnregisterAll();
        std::vector<SceneObject*> roots = eng.scenes().activeScene().roots();
        for (SceneObject* r : roots) DestroyImmediate(r);
        Step();
        battleAt = finishedAt = -1;
        kills.clear();
        result = -1;
        killsAtFinish = 0;
        timerEndedAfterFinish = false;
        winners.clear();
        aiLeaders.clear();
        aiSides.clear();
    }
    void RunUntilFinished(float limit) {
        for (int i = 0; i < int(limit / kDt) && result < 0; ++i) Step();
    }

    ScoringPanel* panel = nullptr;
    TimerCount* timer = nullptr;
    VictoryScreen* victory = nullptr;
    PodiumComplex* podium = nullptr;
    Level* level = nullptr;
    SnakeLeader* player = nullptr;
    std::vector<Ref<SnakeLeader>> aiLeaders;
    std::vector<std::shared_ptr<SnakeAllegiance>> aiSides;  // outlive their leaders
    double battleAt = -1;
    std::vector<Kill> kills;
    int result = -1;
    double finishedAt = -1;
    size_t killsAtFinish = 0;
    bool timerEndedAfterFinish = false;
    std::vector<Ref<SnakeLeader>> winners;  // dancing when the time end was announced
};

TEST_F(TimerCountTest, SegmentsSplitTheMatchTimeAndEndOnTheirTick) {
    struct Case {
        int nAi, seconds;
        int segment;                  // expected segment length
        std::vector<double> killsAt;  // seconds after the battle start
    } cases[] = {
        {1, 60, 60, {61}},               // two snakes: one segment, the result at once
        {2, 60, 30, {31, 61}},           // three: two segments of 30
        {3, 100, 33, {34, 67, 100}},     // four: 100 / 3 truncated
        {0, 60, 60, {61}},               // no AI: the player alone, killed-and-won at the end
    };
    for (auto& c : cases) {
        SCOPED_TRACE("AI leaders: " + std::to_string(c.nAi));
        Build(c.nAi, c.seconds);
        // AI sides ahead of the player, so the player survives every segment.
        for (auto& l : aiLeaders) Link(l->allegiance, 1);
        Link(player->allegiance, 2);
        RunUntilFinished(float(c.seconds) + 10);
        EXPECT_EQ(timer->nPlayers, c.nAi + 1);
        EXPECT_EQ(timer->SegmentLength(), c.segment);
        ASSERT_EQ(kills.size(), c.killsAt.size());
        for (size_t i = 0; i < kills.size(); ++i) EXPECT_NEAR(kills[i].at, c.killsAt[i], kDt * 1.5) << "kill " << i;
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(timerEndedAfterFinish);
        EXPECT_FALSE(Died(player));
        EXPECT_TRUE(Won(player));
        if (c.nAi == 0) {
            EXPECT_EQ(kills[0].leader, player);  // still announced, then declared the winner
        } else {
            for (auto& l : aiLeaders) EXPECT_TRUE(Died(l));
        }
        // Clean slate for the next row: a fresh world is simplest.
        TearDownWorld();
    }
}

TEST_F(TimerCountTest, ClockShowsWholeTimeThenSegmentTimeAndGrowingLastNumbers) {
    Build(2, 20);  // two segments of 10
    timer->textScale = AnimationCurve::Constant(0, 1, 1);  // numbers at full size at once
    for (auto& l : aiLeaders) Link(l->allegiance, 1);
    Link(player->allegiance, 2);
    for (int i = 0; i < 200 && battleAt < 0; ++i) Step();
    ASSERT_GE(battleAt, 0);
    EXPECT_FALSE(timer->countdownText->sceneObject().activeSelf());
    std::vector<std::string> clock, aux;
    std::vector<float> auxScale;
    for (int s = 1; s <= 12; ++s) {
        while (Time::time - battleAt < s - 0.5) Step();
        clock.push_back(timer->timerText->text);
        aux.push_back(timer->auxTimerText->text);
        auxScale.push_back(timer->auxTimerText->transform().localScale().x);
    }
    std::vector<std::string> wantClock = {"0:20", "0:20", "0:09", "0:08", "0:07", "0:06", "0:05", "0:04", "", "", "", "0:00"};
    std::vector<std::string> wantAux = {"", "", "", "", "", "", "", "", "3", "2", "1", ""};
    EXPECT_EQ(clock, wantClock);
    EXPECT_EQ(aux, wantAux);
    EXPECT_NEAR(auxScale[8], 1.0f, 1e-4f);
    EXPECT_NEAR(auxScale[9], 1.2f, 1e-4f);
    EXPECT_NEAR(auxScale[10], 1.44f, 1e-4f);
    // The next segment starts its numbers at 1 again.
    while (Time::time - battleAt < 18.5) Step();
    EXPECT_EQ(timer->auxTimerText->text, "3");
    EXPECT_NEAR(timer->auxTimerText->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(TimerCountTest, PlayerLastAtTheFirstSegmentLosesAtOnce) {
    Build(3, 90);
    for (auto& l : aiLeaders) Link(l->allegiance, 2);
    RunUntilFinished(200);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].leader, player);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(killsAtFinish, 1u);
    EXPECT_TRUE(Died(player));
    for (auto& l : aiLeaders) {
        EXPECT_TRUE(Won(l));
        EXPECT_FALSE(Died(l));
    }
    StepSeconds(60);  // no further segment runs
    EXPECT_EQ(kills.size(), 1u);
    EXPECT_TRUE(victory->sceneObject().activeSelf());
    EXPECT_EQ(victory->maintext->text, "Oh noo... You fell behind!");
    EXPECT_TRUE(timer->overlay->sceneObject().activeSelf());
    EXPECT_FALSE(timer->joystick->activeSelf());
    EXPECT_FALSE(podium->first->sceneObject().activeSelf());  // no podium after a loss
}

TEST_F(TimerCountTest, PlayerLastAtTheFinalSegmentWithTwoLeftLoses) {
    Build(2, 40);
    Link(aiSides[0], 5);  // ai0 leads all match
    Link(player->allegiance, 1);        // the player beats ai1 at the first segment end
    RunUntilFinished(25);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].leader, aiLeaders[1].get());
    RunUntilFinished(60);
    ASSERT_EQ(kills.size(), 2u);
    EXPECT_EQ(kills[1].leader, player);
    EXPECT_EQ(kills[1].remainingAtKill, 2u);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Won(aiLeaders[0]));
}

TEST_F(TimerCountTest, WinAmongThreeShowsThePodiumInRankColours) {
    Build(2, 20);
    Link(aiSides[1], 4);  // 5
    Link(player->allegiance, 6);        // 7
    // ai0 stays at 1: out first; ai1 next.
    RunUntilFinished(40);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(victory->maintext->text, "HORRAY!! You won!");
    EXPECT_FLOAT_EQ(victory->durationToWait, 1.5f);
    EXPECT_TRUE(timer->winOverlay->activeSelf());
    StepSeconds(1.05f);
    EXPECT_TRUE(victory->sceneObject().activeSelf());
    EXPECT_FALSE(podium->first->sceneObject().activeSelf());
    StepSeconds(1.5f);
    EXPECT_TRUE(podium->first->sceneObject().activeSelf());
    EXPECT_EQ(podium->farCamera->priority, 20);
    EXPECT_EQ(podium->firstPlaceRenderer->sharedMaterial, player->allegiance->material);
    EXPECT_EQ(podium->secondPlaceRenderer->sharedMaterial, aiSides[1]->material);
    EXPECT_EQ(podium->thirPlaceRenderer->sharedMaterial, aiSides[0]->material);
    StepSeconds(0.7f);
    EXPECT_NEAR(level->transform().localScale().x, 0, 1e-4f);
}

TEST_F(TimerCountTest, WinOfTwoShowsTheTextAndNoPodium) {
    Build(1, 10);
    Link(player->allegiance, 1);
    RunUntilFinished(20);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(victory->maintext->text, "HORRAY!! You won!");
    EXPECT_EQ(victory->maintext->color, victory->winTextColor);
    StepSeconds(5);
    EXPECT_FALSE(podium->first->sceneObject().activeSelf());
}

}  // namespace
}  // namespace match_test
