/*
 * Tests the bar from its caption and fill up to the level bar and the level name that read the
 * save. ProgressBar turns a value between minValue and maxValue into a fraction, which sets the
 * fill and the caption. LevelProgressBar feeds it from the progress channel and takes the level
 * numbers from SaveManager. The level texts stay empty until a save manager exists, so those tests
 * step first without one, then spawn it, set the counter and step again.
 */
#include "MatchWorld.h"
#include "game/match/SaveManager.h"
#include "game/ui/LevelNumberText.h"
#include "game/ui/LevelProgressBar.h"
#include "game/ui/ProgressBar.h"

namespace match_test {
namespace {

class ProgressBarTest : public MatchWorld {
protected:
    // Assigns the references and the range 0 to 100 while the object is inactive, then activates
    // it if asked. A value of 40 thus means a fill of 0.4; pass false for a bar that must not
    // animate.
    ProgressBar* MakeBar(bool active = true) {
        SceneObject* o = SceneObject::Create(SceneObjectDef{.name = "Bar", .active = false});
        auto* bar = o->AddComponent<ProgressBar>();
        bar->Background = o->AddComponent<Image>();
        bar->progressText = SceneObject::Create("Caption", &o->transform())->AddComponent<Text>();
        bar->minValue = 0;
        bar->maxValue = 100;
        o->SetActive(active);
        return bar;
    }
};

TEST_F(ProgressBarTest, CaptionsByDisplayOption) {
    using O = ProgressBar::TextDisplayOptions;
    struct Case {
        O option;
        float fraction;
        const char* caption;
    } cases[] = {
        {O::Percentage, 0.257f, "26 %"},  // rounded to the nearest whole number
        {O::Percentage, 0.5f, "50 %"},
        {O::Percentage, 1.7f, "100 %"},   // never beyond 100
        {O::MinOutOfMax, 0.5f, "0.5 / 100"},  // the fraction itself, not the value
        {O::MinOutOfMax, 1.0f, "1 / 100"},
    };
    ProgressBar* bar = MakeBar();
    for (auto& c : cases) {
        bar->textDisplayOptions = c.option;
        bar->UpdateText(c.fraction);
        EXPECT_EQ(bar->progressText->text, c.caption) << c.fraction;
        EXPECT_TRUE(bar->progressText->sceneObject().activeSelf());
    }
    bar->textDisplayOptions = O::NoText;
    bar->UpdateText(0.3f);
    // With no text the caption's object is switched off, not just emptied.
    EXPECT_FALSE(bar->progressText->sceneObject().activeSelf());
}

TEST_F(ProgressBarTest, TransitionsEaseInAndASecondChangeShowsAtOnce) {
    ProgressBar* bar = MakeBar();
    bar->SetValueCurrent(40, true);
    EXPECT_TRUE(bar->IsAnimRunning());
    Step();
    EXPECT_GT(bar->FillAmount(), 0);
    EXPECT_LT(bar->FillAmount(), 0.4f);
    bar->SetValueCurrent(80, true);  // within the transition: jumps
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.8f);
    StepSeconds(0.3f);
    EXPECT_FALSE(bar->IsAnimRunning());
    // The first transition, aimed at 0.4, must not write over the jump to 0.8 afterwards.
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.8f);

    ProgressBar* idle = MakeBar(false);
    idle->SetValueCurrent(30, true);  // inactive: no transition
    EXPECT_FALSE(idle->IsAnimRunning());
    EXPECT_FLOAT_EQ(idle->FillAmount(), 0.3f);

    idle->maxValue = idle->minValue;  // an empty range is not redrawn
    idle->SetValueCurrent(70, false);
    EXPECT_FLOAT_EQ(idle->FillAmount(), 0.3f);
    // With minValue equal to maxValue there is no range to divide by, so the percentage is given
    // as 0.
    EXPECT_EQ(idle->GetPercentage(), 0);
}

TEST_F(ProgressBarTest, LevelNumbersAndProgressFollowTheSaveAndTheChannels) {
    // Numbers are padded to two characters, the sign included: 4 gives 04, -2 stays as it is and
    // 123 is not cut.
    struct Case {
        int counter;
        const char *current, *next;
    } cases[] = {{4, "04", "05"}, {9, "09", "10"}, {0, "00", "01"}, {123, "123", "124"}, {-2, "-2", "-1"}};
    for (auto& c : cases) {
        EXPECT_EQ(LevelProgressBar::LevelNumberText(c.counter), c.current);
        EXPECT_EQ(LevelProgressBar::LevelNumberText(c.counter + 1), c.next);
    }

    SceneObject* o = SceneObject::Create(SceneObjectDef{.name = "Level bar", .active = false});
    auto* lp = o->AddComponent<LevelProgressBar>();
    lp->progressBarRef = MakeBar();
    lp->progressTextRef = SceneObject::Create("P", &o->transform())->AddComponent<Text>();
    lp->currentLevelTextRef = SceneObject::Create("C", &o->transform())->AddComponent<Text>();
    lp->nextLevelTextRef = SceneObject::Create("N", &o->transform())->AddComponent<Text>();
    o->SetActive(true);
    Step(2);
    EXPECT_EQ(lp->currentLevelTextRef->text, "");  // waits for the save
    SaveManager::SpawnInstance();
    SaveManager::instance()->saveObject.levelCounter = 4;
    Step();
    EXPECT_EQ(lp->currentLevelTextRef->text, "04");
    EXPECT_EQ(lp->progressTextRef->text, "0 %");

    GlobalCallbacks::CurrentLevelProgressDlg.NotifyAction(0.257f);
    EXPECT_EQ(lp->progressBarRef->currentValue, 25);  // truncated, while the caption rounds
    EXPECT_EQ(lp->progressTextRef->text, "26 %");
    // The finished-level signal makes the bar read the save again: the counter of 9 shows as 09
    // and 10.
    SaveManager::instance()->saveObject.levelCounter = 9;
    GlobalCallbacks::LevelFinishedDlg.NotifyAction(false);
    EXPECT_EQ(lp->currentLevelTextRef->text, "09");
    EXPECT_EQ(lp->nextLevelTextRef->text, "10");
    DestroyImmediate(&SaveManager::instance()->sceneObject());
}

TEST_F(ProgressBarTest, LevelNameCountsFromOneAndWaitsForTheSave) {
    // The counter starts at 0 and the name at 1, so 6 reads Level 7. Negative counters read as 0,
    // and the largest int is shown unchanged, as adding one would overflow.
    struct Case {
        int counter;
        const char* text;
    } cases[] = {{0, "Level 1"}, {6, "Level 7"}, {-3, "Level 1"}, {2147483647, "Level 2147483647"}};  // saturated
    for (auto& c : cases) EXPECT_EQ(LevelNumberText::LevelText("Level ", c.counter), c.text);

    SceneObject* o = SceneObject::Create("Level name");
    o->AddComponent<Text>();
    o->AddComponent<LevelNumberText>();
    Step(2);
    EXPECT_EQ(o->GetComponent<Text>()->text, "");
    SaveManager::SpawnInstance();
    SaveManager::instance()->saveObject.levelCounter = 6;
    Step();
    EXPECT_EQ(o->GetComponent<Text>()->text, "Level 7");
    DestroyImmediate(&SaveManager::instance()->sceneObject());
}

}  // namespace
}  // namespace match_test
