/*
 * Opens the shipped leaderboard panel through its manager and checks the rows, the pinned copy of
 * the player's row, and when the board reaches the disk. ShowLeaderboard uses the players in the
 * save object, or makes them on a first opening, and the UI lists them together with the player,
 * who is not stored. StoreBoard therefore has to run before Open. Open also steps one frame, so
 * that the pinned copy's routine has run before the test looks. The clock is overridden, which
 * keeps the times fixed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestDir.h"
#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GlobalCallbacks.h"
#include "game/leaderboard/FakeLeaderboardManager.h"
#include "game/leaderboard/LeaderboardTypes.h"
#include "game/leaderboard/TimerUtility.h"
#include "game/match/SaveManager.h"

using namespace engine;

namespace {

// Counted in seconds: an hour later is kNow + 3600.
constexpr int64_t kNow = 63'880'000'000;

// The shipped panel on a 1080x1920 canvas (one unit per pixel), a save manager and the leaderboard
// manager. The band holds nine rows when the list is at its top.
class LeaderboardScreen : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::width = 1080;
        Screen::height = 1920;
        Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
        // The save file goes to this test's own directory, so a test can check whether ldata.dat
        // exists yet.
        Application::SetPersistentDataPath(dir.path());
        InstallEngineModules(eng);
        RegisterLeaderboardTypes();
        // Set before the save manager and the leaderboard manager exist, so both start on the
        // fixed clock.
        TimerUtility::OverrideCurrentTs(kNow);
        SaveManager::SpawnInstance();

        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        SceneObject* panel = Instantiate("LeaderboardPanel", &canvas->transform());
        ASSERT_TRUE(panel);
        // Starts closed, so that opening has to activate it.
        panel->SetActive(false);
        SceneObject::Create("Hud", &canvas->transform());  // drawn above the panel until it opens
        ui = panel->GetComponent<LeaderboardUiContainer>();
        ASSERT_TRUE(ui);

        manager = SceneObject::Create("Leaderboard")->AddComponent<FakeLeaderboardManager>();
        manager->names = std::make_shared<FakeNames>();
        std::string pool = "[";
        // Builds a JSON array by hand: only entries after the first get a leading comma. A
        // player's id is the index into this pool, so id 7 shows as Name7.
        for (int i = 0; i < 30; ++i) pool += (i ? ",\"Name" : "\"Name") + std::to_string(i) + "\"";
        manager->names->firstNamesJson = pool + ",\"O\\\"Neil\"]";  // index 30 holds a quote of its own
        manager->leaderboardUi = ui;
        eng.Step(1.0f / 60);
    }

    // Nineteen dropouts (they never change) with ids 0..18 and scores 190, 180, ... 10.
    void StoreBoard() {
        // A reference to the save object's own pointer, so assigning to it replaces the board that
        // the manager will read.
        auto& lb = SaveManager::instance()->saveObject.lbData;
        lb = std::make_shared<FakeLeaderboardSaveObject>();
        for (int i = 0; i < 19; ++i) lb->players.push_back({i, 10 * (19 - i), FakeUserProfile::eDropout, kNow - 1000, 0});
    }
    void Open(int64_t playerScore) {
        manager->ShowLeaderboard("", "Halvorn", playerScore);
        eng.Step(1.0f / 60);
    }
    // The raw pointers hold only until the next Open, which destroys these rows and makes new
    // ones.
    std::vector<LeaderboardEntry*> Rows() const {
        std::vector<LeaderboardEntry*> rows;
        for (auto& r : ui->activeLeaderboard) rows.push_back(r.get());
        return rows;
    }
    SceneObject& Pinned() const { return ui->fakePlayerLeaderboardEntry->sceneObject(); }
    float PinnedY() const { return Pinned().transform().position().y; }
    float TopY() const { return ui->topLimit->transform().position().y; }
    float BottomY() const { return ui->bottomLimit->transform().position().y; }

    // Declared before the engine and so destroyed after it: the directory object outlives
    // everything the engine owns.
    TestDir dir;
    Engine eng;
    SceneObject* canvas = nullptr;
    LeaderboardUiContainer* ui = nullptr;
    FakeLeaderboardManager* manager = nullptr;
};

TEST_F(LeaderboardScreen, FirstOpeningBuildsTheBoardAndShowsItOnTopWithoutWriting) {
    EXPECT_FALSE(manager->IsLeaderboardVisible());
    Open(3);
    EXPECT_TRUE(manager->IsLeaderboardVisible());
    // The last sibling is drawn on top. The Hud held that place, so opening has to move the panel
    // as well as activate it.
    EXPECT_EQ(ui->transform().GetSiblingIndex(), canvas->transform().childCount() - 1);
    auto& lb = SaveManager::instance()->saveObject.lbData;
    ASSERT_TRUE(lb);
    EXPECT_EQ(lb->players.size(), 19u);
    // One more than is stored: the twentieth row is the player's.
    EXPECT_EQ(ui->activeLeaderboard.size(), 20u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/ldata.dat"));

    // The board goes to disk with the save file's next write.
    GlobalCallbacks::LevelFinishedDlg.NotifyAction(true);
    SaveObject back;
    std::string text;
    ASSERT_TRUE(ReadFile(dir.path() + "/ldata.dat", text));
    back = SaveObject::FromJson(text);
    ASSERT_TRUE(back.lbData);
    EXPECT_EQ(back.lbData->players.size(), 19u);
    EXPECT_EQ(back.lbData->players[0].id, lb->players[0].id);

    manager->HideLeaderboard();
    EXPECT_FALSE(manager->IsLeaderboardVisible());
}

TEST_F(LeaderboardScreen, RowsShowRankNameAndScoreByScoreWithThePlayerTinted) {
    StoreBoard();
    auto& lb = SaveManager::instance()->saveObject.lbData;
    // The last stored player has the lowest score, so the name with the quote must end up in the
    // bottom row.
    lb->players[18].id = 30;  // O"Neil, score 10
    Open(115);                // between 120 and 110: rank 9
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 20u);
    int players = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->positionRef->text, std::to_string(i + 1));
        if (i > 0) {
            // Compared as numbers, since as text "90" would sort above "110".
            EXPECT_GE(std::stoll(rows[i - 1]->scoreRef->text), std::stoll(rows[i]->scoreRef->text));
        }
        // The pool's name holds a quote, but the row shows it without one: O"Neil becomes ONeil.
        EXPECT_EQ(rows[i]->nameRef->text.find('"'), std::string::npos) << rows[i]->nameRef->text;
        // Checks both directions: the player's row has the self colour and no other row does.
        EXPECT_EQ(rows[i]->backgroundRef->color == rows[i]->selfColor, rows[i]->isPlayer()) << i;
        players += rows[i]->isPlayer();
    }
    EXPECT_EQ(players, 1);
    EXPECT_EQ(rows[0]->nameRef->text, "Name0");
    EXPECT_EQ(rows[0]->scoreRef->text, "190");
    EXPECT_EQ(rows[19]->nameRef->text, "ONeil");
    ASSERT_TRUE(rows[8]->isPlayer());
    // Index 8 is rank 9: eight stored scores, 190 down to 120, are above 115.
    EXPECT_EQ(ui->playerLeaderboardEntryReference.get(), rows[8]);
    EXPECT_EQ(rows[8]->nameRef->text, "Halvorn");
    LeaderboardEntry& pinned = *ui->fakePlayerLeaderboardEntry;
    EXPECT_EQ(pinned.positionRef->text, "9");
    EXPECT_EQ(pinned.nameRef->text, "Halvorn");
    EXPECT_EQ(pinned.scoreRef->text, "115");
    EXPECT_EQ(pinned.backgroundRef->color, pinned.selfColor);
}

TEST_F(LeaderboardScreen, TiedScoresKeepTheStoredOrderWithThePlayerLast) {
    StoreBoard();
    // With all scores equal, only the tie rule decides the order. The stored ids run 0..18, so the
    // names show directly whether that order was kept.
    for (FakeEntry& e : SaveManager::instance()->saveObject.lbData->players) e.score = 7;
    Open(7);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 20u);
    for (size_t i = 0; i < 19; ++i) EXPECT_EQ(rows[i]->nameRef->text, "Name" + std::to_string(i));
    EXPECT_TRUE(rows[19]->isPlayer());
}

TEST_F(LeaderboardScreen, PinnedCopyStandsAtTheEdgeThePlayersRowLeftBy) {
    StoreBoard();
    // Ranks follow from the stored scores 190..10. For 105, the nine scores from 190 to 110 are
    // higher, which gives rank 10, the first row below a band of nine. A score of 0 is below all
    // nineteen and gives rank 20.
    enum Expect { Hidden, AtTop, AtBottom };
    struct Case {
        const char* what;
        int64_t score;
        float scroll;  // vertical normalised position after opening (1: top)
        Expect expect;
    } cases[] = {
        {"rank 1 at the top", 1000, 1, Hidden},
        {"rank 9, the last row in the band", 115, 1, Hidden},
        {"rank 10, just below the band", 105, 1, AtBottom},
        {"rank 20", 0, 1, AtBottom},
        {"rank 20 scrolled into view", 0, 0, Hidden},
        {"rank 1 scrolled out upwards", 1000, 0, AtTop},
        {"rank 10 scrolled a little", 105, 0.2f, Hidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.score);
        // Set after Open, because opening puts the list back at its top.
        ui->scrollRectRef->SetVerticalNormalizedPosition(c.scroll);
        // The pinned copy is updated by a routine, so it needs a frame to react to the new scroll
        // position.
        eng.Step(1.0f / 60);
        EXPECT_EQ(Pinned().activeSelf(), c.expect != Hidden);
        if (c.expect != Hidden) {
            EXPECT_FLOAT_EQ(PinnedY(), c.expect == AtTop ? TopY() : BottomY());
        }
        manager->HideLeaderboard();
    }
}

TEST_F(LeaderboardScreen, PinnedCopyFollowsARowThatJumpsAcrossTheBand) {
    StoreBoard();
    Open(1000);
    ui->scrollRectRef->SetVerticalNormalizedPosition(0);
    eng.Step(1.0f / 60);
    ASSERT_FLOAT_EQ(PinnedY(), TopY());
    // Rank 1 cannot leave by the bottom, so move the content itself far down in one frame.
    auto* content = ui->leaderboardContainer->GetComponent<RectTransform>();
    // Farther than the 1920 units of canvas height, so the row goes from above the band to below
    // it with no frame in between.
    content->SetAnchoredPosition({0, -2000});
    // Keeps the scroll rect from pulling the content back within its bounds during the next step.
    ui->scrollRectRef->movementType = ScrollMovementType::Unrestricted;
    eng.Step(1.0f / 60);
    EXPECT_TRUE(Pinned().activeSelf());
    EXPECT_FLOAT_EQ(PinnedY(), BottomY());
}

TEST_F(LeaderboardScreen, SecondOpeningRebuildsTheRowsAndRestartsThePinnedRoutine) {
    StoreBoard();
    Open(0);
    // Copies of the references, not of the rows: each one tests false once its row has been
    // destroyed.
    std::vector<Ref<LeaderboardEntry>> first = ui->activeLeaderboard;
    RoutineHandle firstRoutine = ui->fakeEntryRoutine;
    ASSERT_TRUE(Pinned().activeSelf());
    // Leaves the list halfway down, so that standing at the top later can only come from the
    // second opening.
    ui->scrollRectRef->SetVerticalNormalizedPosition(0.5f);
    eng.Step(1.0f / 60);

    // Four stored scores, 190 to 160, are above 155. Rank 5 is inside the band, so the copy pinned
    // for rank 20 has to disappear.
    Open(155);  // now rank 5
    for (auto& old : first) EXPECT_FALSE(old);
    // Twenty, not forty: the old rows have left the container as well as the list.
    EXPECT_EQ(ui->leaderboardContainer->transform().childCount(), 20);
    EXPECT_EQ(ui->activeLeaderboard.size(), 20u);
    EXPECT_FALSE(firstRoutine.running());
    EXPECT_TRUE(ui->fakeEntryRoutine.running());
    EXPECT_FLOAT_EQ(ui->scrollRectRef->verticalNormalizedPosition(), 1);
    EXPECT_FALSE(Pinned().activeSelf());
    EXPECT_EQ(ui->fakePlayerLeaderboardEntry->positionRef->text, "5");
    EXPECT_EQ(ui->fakePlayerLeaderboardEntry->scoreRef->text, "155");
}

TEST_F(LeaderboardScreen, WithoutThePlayersRecordNoRowIsTintedAndNothingIsPinned) {
    StoreBoard();
    // Goes around ShowLeaderboard, which would supply the player's record, and does the opening
    // steps by hand.
    ui->sceneObject().SetActive(true);
    // The pool has to be read before the refresh looks up names by id.
    manager->names->Initialize();
    ui->RefreshLeaderboardVisuals(*manager->names);
    ui->SetLeaderboardTop();
    for (int i = 0; i < 3; ++i) eng.Step(1.0f / 60);
    EXPECT_EQ(ui->activeLeaderboard.size(), 19u);
    for (LeaderboardEntry* row : Rows()) EXPECT_FALSE(row->isPlayer());
    EXPECT_FALSE(Pinned().activeSelf());
}

TEST_F(LeaderboardScreen, UnknownNameIdShowsAPlaceholderWithAWarning) {
    StoreBoard();
    // The pool ends at index 30. The placeholder counts from one, so id 500 becomes Player 501,
    // and the score of 190 keeps it in the first row.
    SaveManager::instance()->saveObject.lbData->players[0].id = 500;
    LogCapture log;
    Open(0);
    EXPECT_EQ(Rows()[0]->nameRef->text, "Player 501");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "id 500 is not in the name pool"));
}

TEST_F(LeaderboardScreen, TestModeOpensByItselfAndFastForwardsAnHourASecond) {
    StoreBoard();
    // The only player here who is not a dropout, so there is someone for the simulated hour to act
    // on.
    SaveManager::instance()->saveObject.lbData->players[5].profile = FakeUserProfile::eCompetitiveHardCore;
    // Last played exactly now, so one simulated hour later the elapsed time is exactly 3600.
    SaveManager::instance()->saveObject.lbData->players[5].lastPlayedTs = kNow;
    SceneObject* obj = SceneObject::Create("TestBoard", nullptr);
    // Kept inactive until its fields are set: activating it with testLeaderboards on is what opens
    // the board without a ShowLeaderboard call.
    obj->SetActive(false);
    auto* testing = obj->AddComponent<FakeLeaderboardManager>();
    testing->names = manager->names;
    testing->leaderboardUi = ui;
    testing->testLeaderboards = true;
    LogCapture log;
    obj->SetActive(true);
    eng.Step(1.0f / 60);
    ASSERT_TRUE(testing->IsLeaderboardVisible());
    ASSERT_TRUE(ui->playerEntry);
    // This name and the score below come from test mode itself; nothing in this test sets them.
    EXPECT_EQ(ui->playerEntry->name, "Halvorn");
    EXPECT_EQ(ui->playerEntry->score, 8);

    // 62 frames at 1/60 s are about 1.03 s: enough for one simulated hour, too short for a second.
    for (int i = 0; i < 62; ++i) eng.Step(1.0f / 60);
    std::string expected = "Current simulation time is: " + TimerUtility::FromTs(kNow + 3600).ToString();
    EXPECT_TRUE(log.Has(LogLevel::Info, expected)) << expected;
    // An hour at 5..9 games a day is under one game: the clock waits, the line says so.
    EXPECT_TRUE(log.Has(LogLevel::Info, "Elapsed: 3600 for user: 5"));

    testing->HideLeaderboard();
    // Drops the lines logged so far, so the count below covers only the time after hiding.
    log.Clear();
    // Two seconds, in which a simulation still running would have logged its time again.
    for (int i = 0; i < 120; ++i) eng.Step(1.0f / 60);
    EXPECT_EQ(log.Count(LogLevel::Info, "Current simulation time is: "), 0);
}

TEST_F(LeaderboardScreen, OpeningBeforeTheSaveManagerIsAnError) {
    Destroy(&SaveManager::instance()->sceneObject());
    // Lets the destruction finish, so the manager is opened with no save manager left.
    eng.Step(1.0f / 60);
    LogCapture log;
    manager->ShowLeaderboard("", "Halvorn", 1);
    // The failed opening is reported in the log and leaves the panel closed.
    EXPECT_FALSE(manager->IsLeaderboardVisible());
    EXPECT_TRUE(log.Has(LogLevel::Error, "before the save manager exists"));
}

}  // namespace
