/*
 * Tests popups, the controller that opens them and the level bar, wired by hand as a scene would
 * wire them. A level end sent through GlobalCallbacks::LevelFinishedDlg reaches UiController,
 * which shows the win or the lose popup and gives it a close callback; closing the win popup then
 * puts the bar back to the start. Listeners run inside NotifyAction, so the checks follow without
 * a step in between. The save manager is shared by these parts, so the fixture spawns it first and
 * destroys it after each test.
 */
#include "MatchWorld.h"
#include "TestDir.h"
#include "engine/io/Application.h"
#include "engine/ui/Image.h"
#include "game/match/SaveManager.h"
#include "game/ui/LevelProgressBar.h"
#include "game/ui/Popup.h"
#include "game/ui/ProgressAction.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/UiController.h"

namespace match_test {
namespace {

// Counts the closes a popup reports.
struct CloseCounter : Object {
    int closes = 0;
    void OnClosed() { ++closes; }
};

class PopupTest : public MatchWorld {
protected:
    void SetUp() override {
        Application::SetPersistentDataPath(dir.path());
        SaveManager::SpawnInstance();
        // Set before the UI exists, so the bar starts from 3 and a win makes it 4, shown as 04 and
        // 05.
        SaveManager::instance()->saveObject.levelCounter = 3;
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        winPopup = MakePopup("Win");
        losePopup = MakePopup("Lose");
        losePopup->sceneObject().AddComponent<LosePopup>();
        bar = MakeLevelBar();
        SceneObject* o = SceneObject::Create("UI");
        controller = o->AddComponent<UiController>();
        controller->winPopup = winPopup;
        controller->losePopup = losePopup;
        controller->levelProgressBar = bar;
        progress = o->AddComponent<ProgressAction>();
        Step(2);
    }
    void TearDown() override { DestroyImmediate(&SaveManager::instance()->sceneObject()); }

    Popup* MakePopup(const std::string& name) {
        SceneObject* root = SceneObject::Create(name + " popup", &canvas->transform());
        root->AddComponent<RectTransform>();
        SceneObject* overlay = SceneObject::Create("Overlay", &root->transform());
        overlay->AddComponent<RectTransform>();
        overlay->AddComponent<Image>();
        auto* button = overlay->AddComponent<Button>();
        SceneObject* panel = SceneObject::Create("Panel", &root->transform());
        panel->AddComponent<RectTransform>();
        // Set up as a scene would before the popup wakes: the popup hides them at once.
        root->SetActive(false);
        auto* popup = root->AddComponent<Popup>();
        popup->overlayRef = button;
        popup->panel = panel;
        // Connects the overlay's click to the popup; TapOverlay depends on this listener.
        Ref<Popup> ref(popup);
        button->onClick.AddListener([ref] { ref->OnOverlayPressed(); });
        root->SetActive(true);
        return popup;
    }
    LevelProgressBar* MakeLevelBar() {
        // Created inactive, so the bar and the three texts are assigned before the component
        // wakes; activating it earlier would wake it with unset references.
        SceneObject* o = SceneObject::Create(SceneObjectDef{.name = "Level bar", .parent = &canvas->transform(), .active = false});
        o->AddComponent<RectTransform>();
        auto* lp = o->AddComponent<LevelProgressBar>();
        SceneObject* b = SceneObject::Create("Bar", &o->transform());
        b->AddComponent<RectTransform>();
        lp->progressBarRef = b->AddComponent<ProgressBar>();
        lp->progressBarRef->Background = b->AddComponent<Image>();
        lp->progressTextRef = SceneObject::Create("P", &o->transform())->AddComponent<Text>();
        lp->currentLevelTextRef = SceneObject::Create("C", &o->transform())->AddComponent<Text>();
        lp->nextLevelTextRef = SceneObject::Create("N", &o->transform())->AddComponent<Text>();
        o->SetActive(true);
        return lp;
    }
    // Fires the click directly, with no pointer event or step, so the result can be checked at
    // once.
    void TapOverlay(Popup* p) { p->overlayRef->onClick.Invoke(); }

    TestDir dir;
    SceneObject* canvas = nullptr;
    Popup *winPopup = nullptr, *losePopup = nullptr;
    LevelProgressBar* bar = nullptr;
    UiController* controller = nullptr;
    ProgressAction* progress = nullptr;
};

TEST_F(PopupTest, PopupsStartHiddenAndOneWithoutCallbackClosesSilently) {
    EXPECT_FALSE(winPopup->isShown());
    EXPECT_FALSE(winPopup->overlayRef->sceneObject().activeSelf());
    EXPECT_FALSE(winPopup->closePopupDelegate);
    winPopup->ClosePopup();
    EXPECT_FALSE(winPopup->isShown());
}

TEST_F(PopupTest, EveryCloseCallsTheLastCallbackGiven) {
    CloseCounter first, second;
    winPopup->ShowPopup({&first, &CloseCounter::OnClosed});
    EXPECT_TRUE(winPopup->isShown());
    EXPECT_TRUE(winPopup->overlayRef->sceneObject().activeSelf());
    winPopup->ShowPopup({&second, &CloseCounter::OnClosed});  // replaces the first
    TapOverlay(winPopup);
    EXPECT_FALSE(winPopup->isShown());
    winPopup->ClosePopup();  // kept: a later close calls it again
    EXPECT_EQ(first.closes, 0);
    // One close comes from the overlay tap and one from ClosePopup on a popup already hidden:
    // being hidden does not stop the callback.
    EXPECT_EQ(second.closes, 2);
}

TEST_F(PopupTest, WonLevelOpensTheWinPopupWhoseCloseResetsTheLevelBar) {
    // Each of these presses adds at least 0.01, so four bring the caption to 4 % or more.
    for (int i = 0; i < 4; ++i) progress->OnProgressPressed();
    ASSERT_NE(bar->progressTextRef->text, "0 %");
    GlobalCallbacks::LevelFinishedDlg.NotifyAction(true);
    EXPECT_TRUE(winPopup->isShown());
    EXPECT_FALSE(losePopup->isShown());
    // The action's own progress falls to 0 as the level ends, while the bar is checked after the
    // popup has closed.
    EXPECT_EQ(progress->progress, 0);
    EXPECT_EQ(SaveManager::instance()->saveObject.levelCounter, 4) << "a win advances the save";
    TapOverlay(winPopup);
    EXPECT_FALSE(winPopup->isShown());
    EXPECT_EQ(bar->progressTextRef->text, "0 %");
    EXPECT_EQ(bar->progressBarRef->currentValue, 0);
    EXPECT_EQ(bar->currentLevelTextRef->text, "04");
    EXPECT_EQ(bar->nextLevelTextRef->text, "05");
}

TEST_F(PopupTest, TwoLevelEndsInARow) {
    // The second end does not close the first popup: a win then a loss leaves both open, while two
    // wins leave the win popup alone open.
    struct Case {
        bool first, second;
        bool winShown, loseShown;
    } cases[] = {{true, false, true, true}, {false, true, true, true}, {true, true, true, false}, {false, false, false, true}};
    for (auto& c : cases) {
        GlobalCallbacks::LevelFinishedDlg.NotifyAction(c.first);
        GlobalCallbacks::LevelFinishedDlg.NotifyAction(c.second);
        EXPECT_EQ(winPopup->isShown(), c.winShown) << c.first << c.second;
        EXPECT_EQ(losePopup->isShown(), c.loseShown) << c.first << c.second;
        if (c.first == c.second) {
            Popup* p = c.first ? winPopup : losePopup;
            auto closed = c.first ? &UiController::OnWinPopupClosed : &UiController::OnLosePopupClosed;
            // Compares the object and method bound in the delegate: a repeated end of the same
            // kind leaves the controller's own callback in place.
            EXPECT_TRUE(p->closePopupDelegate == Popup::OnClosed(controller, closed)) << "an equal callback";
        }
        winPopup->ClosePopup();
        losePopup->ClosePopup();
    }
}

TEST_F(PopupTest, ProgressNeverPassesOneAndAFinishedLevelStartsItAgain) {
    float last = 0;
    for (int i = 0; i < 30; ++i) {
        progress->OnProgressPressed();
        // The first six presses must each add at least 0.01, less a small allowance for float
        // subtraction. Later ones may add nothing, because the value stops at 1, but must not go
        // back.
        EXPECT_GE(progress->progress - last, i < 6 ? 0.01f - 1e-6f : 0.0f);
        EXPECT_LE(progress->progress, 1.0f);
        last = progress->progress;
    }
    EXPECT_EQ(progress->progress, 1.0f);
    EXPECT_EQ(bar->progressTextRef->text, "100 %");
    GlobalCallbacks::LevelFinishedDlg.NotifyAction(false);
    EXPECT_EQ(progress->progress, 0);
}

TEST_F(PopupTest, ControllerListensOnlyWhileEnabled) {
    controller->SetEnabled(false);
    // Sent while the controller is disabled, this win is missed; the loss sent after enabling it
    // shows that it listens again.
    GlobalCallbacks::LevelFinishedDlg.NotifyAction(true);
    EXPECT_FALSE(winPopup->isShown());
    controller->SetEnabled(true);
    GlobalCallbacks::LevelFinishedDlg.NotifyAction(false);
    EXPECT_TRUE(losePopup->isShown());
}

}  // namespace
}  // namespace match_test
