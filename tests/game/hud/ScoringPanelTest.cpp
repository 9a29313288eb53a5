#include "MatchWorld.h"
#include "game/match/TimerCount.h"
#include "game/ui/PodiumComplex.h"

namespace match_test {
namespace {

class ScoringPanelTest : public MatchWorld {
protected:
    // The player and three AI sides, their rows built by the level announcement.
    void SetUp() override {
        panel = MakePanel();
        player = MakeSide(true, "You", Color(0.2f, 0.5f, 1));
        for (int i = 0; i < 3; ++i) ai.push_back(MakeSide(false, "Ai" + std::to_string(i), Color(1, 0.1f * i, 0)));
        std::vector<SnakeLeader*> aiLeaders;
        playerLeader = MakeLeader(player);
        for (auto& s : ai) aiLeaders.push_back(MakeLeader(s));
        MakeLevel(playerLeader, aiLeaders, 60);
        Step();
    }
    int Bar(const std::shared_ptr<SnakeAllegiance>& s) { return panel->RowOf(s.get())->progressBar->currentValue; }
    int Count(const std::shared_ptr<SnakeAllegiance>& s) { return panel->RowOf(s.get())->GetNSticks(); }
    SnakeLeader* LeaderOf(const std::shared_ptr<SnakeAllegiance>& s) {
        for (auto& l : panel->GetRemainingLeaders())
            if (l->allegiance == s) return l.get();
        return nullptr;
    }
    void Kill(const std::shared_ptr<SnakeAllegiance>& s) { GlobalCallbacks::SnakeLeaderKilled.NotifyAction(LeaderOf(s)); }

    ScoringPanel* panel = nullptr;
    SnakeLeader* playerLeader = nullptr;
    std::shared_ptr<SnakeAllegiance> player;
    std::vector<std::shared_ptr<SnakeAllegiance>> ai;
};

TEST_F(ScoringPanelTest, RowsStartFullWithThePlayerOnTopAndTinted) {
    StepSeconds(0.5f);
    ASSERT_EQ(panel->transform().childCount(), 4);
    EXPECT_EQ(&panel->transform().GetChild(0)->sceneObject(), &panel->RowOf(player.get())->sceneObject());
    for (auto* side : {player.get(), ai[0].get(), ai[1].get(), ai[2].get()}) {
        StickProgressBar* row = panel->RowOf(side);
        EXPECT_EQ(row->GetNSticks(), 1);
        EXPECT_EQ(row->progressBar->currentValue, 100);
        EXPECT_FLOAT_EQ(row->progressBar->FillAmount(), 1);
        EXPECT_EQ(row->foreground->color, side->material->color);
        EXPECT_EQ(row->arrow->activeSelf(), side->isPlayer);
        ASSERT_TRUE(row->countText);
        EXPECT_EQ(row->countText->text, "1");
    }
}

TEST_F(ScoringPanelTest, BarsShowTheShareOfTheLeadingCountAndNeverExceedIt) {
    struct Case {
        int side;  // -1 the player, else the AI index
        int player, ai0, ai1;  // expected bar values after the link
    } cases[] = {
        {0, 50, 100, 50},   // ai0 leads 2 : 1
        {0, 33, 100, 33},   // the leader grows: every other bar shrinks
        {-1, 66, 100, 33},  // 2 vs 3, truncated
        {-1, 100, 100, 33}, // the player ties at 3: both full
        {0, 75, 100, 25},   // ai0 breaks the tie upwards: 3 of 4
        {-1, 100, 100, 25}, // and the player ties again
        {-1, 100, 80, 20},  // a tying side that links takes the lead alone: 4 of 5
    };
    for (auto& l : cases) {
        Link(l.side < 0 ? player : ai[size_t(l.side)]);
        EXPECT_EQ(Bar(player), l.player) << "after a link by " << l.side;
        EXPECT_EQ(Bar(ai[0]), l.ai0) << "after a link by " << l.side;
        EXPECT_EQ(Bar(ai[1]), l.ai1) << "after a link by " << l.side;
        for (auto* side : {player.get(), ai[0].get(), ai[1].get(), ai[2].get()})
            EXPECT_LE(panel->RowOf(side)->progressBar->currentValue, 100);
    }
    EXPECT_EQ(Count(player), 5);
    EXPECT_EQ(Count(ai[0]), 4);
    // The row's label shows the count, not the bar's share.
    EXPECT_EQ(panel->RowOf(player.get())->countText->text, "5");
    EXPECT_EQ(panel->RowOf(ai[0].get())->countText->text, "4");
    EXPECT_EQ(panel->RowOf(ai[2].get())->countText->text, "1");
}

TEST_F(ScoringPanelTest, LowestRankingPrefersThePlayerOnTies) {
    // Everyone at 1: the player ranks above any AI side, so an AI leader is the lowest.
    EXPECT_FALSE(panel->GetLowestSnakeLeader()->IsPlayer());
    Link(ai[0]);
    Link(ai[1]);
    Link(ai[2]);
    // The player alone at 1 is now the lowest.
    EXPECT_TRUE(panel->GetLowestSnakeLeader()->IsPlayer());
    Link(player);
    // Everyone at 2: an AI side again (the first found of the tied ones).
    EXPECT_EQ(panel->GetLowestSnakeLeader()->allegiance, ai[0]);
}

TEST_F(ScoringPanelTest, FinalPlacesKeepEliminatedCountsAndFavourThePlayerOnTies) {
    Link(ai[0], 4);  // 5
    Link(ai[1], 1);  // 2
    Link(player, 1); // 2, ties ai1
    Kill(ai[2]);     // eliminated at 1
    Kill(ai[0]);     // eliminated while leading: it still places first
    Link(ai[1], 1);  // 3 now
    EXPECT_EQ(panel->GetRemainingLeaders().size(), 2u);
    EXPECT_EQ(panel->GetAllegianceForPosition(0), ai[0]);
    EXPECT_EQ(panel->GetAllegianceForPosition(1), ai[1]);
    EXPECT_EQ(panel->GetAllegianceForPosition(2), player);
    EXPECT_EQ(panel->GetAllegianceForPosition(3), ai[2]);
    EXPECT_EQ(panel->GetAllegianceForPosition(4), nullptr);
    EXPECT_EQ(panel->GetAllegianceForPosition(-1), nullptr);
    // A link for an eliminated side counts nothing.
    Link(ai[2], 3);
    EXPECT_EQ(Count(ai[2]), 1);
}

TEST_F(ScoringPanelTest, TiedEliminatedSideLosesThePlaceToThePlayer) {
    Link(ai[1], 2);   // 3
    Link(player, 2);  // 3
    Kill(ai[1]);
    EXPECT_EQ(panel->GetAllegianceForPosition(0), player);
    EXPECT_EQ(panel->GetAllegianceForPosition(1), ai[1]);
}

TEST_F(ScoringPanelTest, EliminationAnnouncesAiSidesDimsRowsAndDropsThem) {
    Kill(ai[1]);
    EXPECT_EQ(panel->eliminatedText->text, "<size=150>Ai1</size>\nhas fallen behind!");
    EXPECT_EQ(panel->sticksByAllegiance.size(), 3u);
    EXPECT_FALSE(panel->sticksByAllegiance.Contains(ai[1].get()));
    EXPECT_TRUE(panel->originalSticksByAllegiance.Contains(ai[1].get()));
    panel->eliminatedText->text = "";
    Kill(player);
    EXPECT_EQ(panel->eliminatedText->text, "");  // no announcement for the player's own side
    StepSeconds(1.2f);
    for (auto* side : {ai[1].get(), player.get()}) {
        StickProgressBar* row = panel->RowOf(side);
        auto* back = row->renderingParent->transform().Find("Back")->sceneObject().GetComponent<Image>();
        EXPECT_NEAR(back->color.a, 0.2f, 1e-4f) << side->name;
    }
    EXPECT_NEAR(panel->RowOf(ai[0].get())->renderingParent->transform().Find("Back")->sceneObject().GetComponent<Image>()->color.a,
                0xE0 / 255.0f, 1e-3f);  // the row template's own alpha, untouched
}

TEST_F(ScoringPanelTest, QuickLinksSettleRowsInRankOrder) {
    // Two re-sortings 0.2 s apart; once the last one settles the rows stand by rank, top first.
    Link(ai[2], 3);  // 4
    StepSeconds(0.2f);
    Link(ai[0], 1);  // 2
    Link(player, 2); // 3
    StepSeconds(0.7f);
    std::vector<SnakeAllegiance*> byRank = {ai[2].get(), player.get(), ai[0].get(), ai[1].get()};
    for (int i = 0; i < 4; ++i) {
        StickProgressBar* row = panel->RowOf(byRank[size_t(i)]);
        EXPECT_EQ(row->transform().GetSiblingIndex(), i) << byRank[size_t(i)]->name;
        EXPECT_EQ(row->index, 3 - i);
        EXPECT_FLOAT_EQ(row->SlideRect()->anchoredPosition().y, 0);
    }
}

TEST_F(ScoringPanelTest, EliminationDuringASlideStopsItAndLaterSortsSkipTheSide) {
    Link(ai[1], 2);
    StepSeconds(0.2f);
    Kill(ai[1]);  // mid-slide: its row stays where the slide left it
    float y = panel->RowOf(ai[1].get())->SlideRect()->anchoredPosition().y;
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(panel->RowOf(ai[1].get())->SlideRect()->anchoredPosition().y, y);
    Link(player);
    StepSeconds(0.6f);
    // The eliminated row was pushed below every live row.
    EXPECT_EQ(panel->RowOf(ai[1].get())->transform().GetSiblingIndex(), 3);
}

}  // namespace
}  // namespace match_test

namespace match_test {
namespace {

class HudTemplates : public MatchWorld {};

TEST_F(HudTemplates, BuildWithTheirInnerReferencesWired) {
    LogCapture log;
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    SceneObject* hud = Instantiate("Hud", &canvas->transform());
    ASSERT_NE(hud, nullptr);
    auto* timer = hud->GetComponentInChildren<TimerCount>();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->scoringPanel && timer->timerText && timer->auxTimerText && timer->countdownText && timer->overlay &&
                timer->winOverlay);
    ASSERT_TRUE(timer->scoringPanel->stickProgressTemplate);
    SceneObject* podium = Instantiate("Podium");
    ASSERT_NE(podium, nullptr);
    auto* complex = podium->GetComponent<PodiumComplex>();
    EXPECT_TRUE(complex->farCamera && complex->first && complex->thirPlaceRenderer);
    EXPECT_FALSE(complex->first->sceneObject().activeSelf());
    EXPECT_FALSE(log.Has(LogLevel::Error, ""));
}

}  // namespace
}  // namespace match_test
