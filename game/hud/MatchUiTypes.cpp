/*
 * Makes the components of the match screen known to the scene system by name. Each registration
 * pairs a type name with member pointers: Field for values that scene data fills, Method for
 * functions that a scene can call. The work is split into three local groups, for the bars, the
 * battle HUD and the match end, and RegisterMatchUiTypes runs them one after the other as the
 * single entry point.
 */
#include "game/hud/MatchUiTypes.h"

#include "engine/io/Registry.h"
#include "game/hud/ArrowRenderer.h"
#include "game/hud/ScoringPanel.h"
#include "game/hud/StickProgressBar.h"
#include "game/leaderboard/FakeLeaderboardManager.h"
#include "game/match/TimerCount.h"
#include "game/ui/LevelProgressBar.h"
#include "game/ui/PauseOverlay.h"
#include "game/ui/PodiumComplex.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/VictoryScreen.h"

// Pairs each display option with its text name. A specialisation must be declared before the first
// use that would instantiate the general template, so it stands ahead of RegisterBars, which binds
// ProgressBar::textDisplayOptions. A new option needs its own pair here to have a name.
template <>
struct engine::EnumNames<ProgressBar::TextDisplayOptions> {
    static const std::vector<std::pair<const char*, ProgressBar::TextDisplayOptions>>& list() {
        using O = ProgressBar::TextDisplayOptions;
        // Built once, on the first call, and kept until the program ends, so the returned
        // reference stays valid for callers.
        static const std::vector<std::pair<const char*, O>> names = {
            {"NoText", O::NoText}, {"MinOutOfMax", O::MinOutOfMax}, {"Percentage", O::Percentage}};
        return names;
    }
};

using engine::RegisterComponent;

namespace {

// The compiler checks the member pointers but not the strings. Renaming a member breaks the build
// here until the pointer is changed, while the string can stay as it is, so that existing scene
// data still matches. The strings keep the members' own capitals, as in Background next to
// minValue.
void RegisterBars() {
    RegisterComponent<ProgressBar>("ProgressBar")
        .Field("Background", &ProgressBar::Background)
        .Field("minValue", &ProgressBar::minValue)
        .Field("maxValue", &ProgressBar::maxValue)
        .Field("progressText", &ProgressBar::progressText)
        .Field("textDisplayOptions", &ProgressBar::textDisplayOptions)
        .Field("currentValue", &ProgressBar::currentValue)
        .Field("progressCurve", &ProgressBar::progressCurve)
        .Field("ProgressIncreaseAnimTime", &ProgressBar::ProgressIncreaseAnimTime)
        .Method("SetMaxValue", &ProgressBar::SetMaxValue);
    RegisterComponent<LevelProgressBar>("LevelProgressBar")
        .Field("progressTextRef", &LevelProgressBar::progressTextRef)
        .Field("progressBarRef", &LevelProgressBar::progressBarRef)
        .Field("currentLevelTextRef", &LevelProgressBar::currentLevelTextRef)
        .Field("nextLevelTextRef", &LevelProgressBar::nextLevelTextRef)
        .Method("ResetProgressBar", &LevelProgressBar::ResetProgressBar);
    // Registered by type name alone: no field or method is bound here.
    RegisterComponent<CounterFromSave>("CounterFromSave");
}

// ScoringPanel instantiates stickProgressTemplate and looks for a StickProgressBar at its root, so
// the row type belongs with the panel type here.
void RegisterHudPanel() {
    RegisterComponent<StickProgressBar>("StickProgressBar")
        .Field("progressBar", &StickProgressBar::progressBar)
        .Field("foreground", &StickProgressBar::foreground)
        .Field("nSticks", &StickProgressBar::nSticks)
        .Field("arrow", &StickProgressBar::arrow)
        .Field("index", &StickProgressBar::index)
        .Field("renderingParent", &StickProgressBar::renderingParent)
        .Field("highlights", &StickProgressBar::highlights)
        .Field("highlightCurve", &StickProgressBar::highlightCurve)
        .Field("slideRect", &StickProgressBar::slideRect);
    // Only the authored settings are bound. The side maps, the slide handles and the sort counter
    // are run-time state that the panel builds itself when a level loads and as the battle goes
    // on.
    RegisterComponent<ScoringPanel>("ScoringPanel")
        .Field("stickProgressTemplate", &ScoringPanel::stickProgressTemplate)
        .Field("eliminatedText", &ScoringPanel::eliminatedText)
        .Field("eliminatedCurve", &ScoringPanel::eliminatedCurve)
        .Field("rowHeight", &ScoringPanel::rowHeight);
    // The camera and the canvas are not bound, because ArrowRenderer receives them through Init.
    RegisterComponent<ArrowRenderer>("ArrowRenderer")
        .Field("arrowTemplate", &ArrowRenderer::arrowTemplate)
        .Field("dotTemplate", &ArrowRenderer::dotTemplate);
    RegisterComponent<TimerCount>("TimerCount")
        .Field("timerText", &TimerCount::timerText)
        .Field("auxTimerText", &TimerCount::auxTimerText)
        .Field("countdownText", &TimerCount::countdownText)
        .Field("overlay", &TimerCount::overlay)
        .Field("winOverlay", &TimerCount::winOverlay)
        .Field("standardTimer", &TimerCount::standardTimer)
        .Field("textScale", &TimerCount::textScale)
        .Field("victoryScreen", &TimerCount::victoryScreen)
        .Field("joystick", &TimerCount::joystick)
        .Field("scoringPanel", &TimerCount::scoringPanel)
        .Field("levelScaleCurve", &TimerCount::levelScaleCurve)
        .Field("countdownSound", &TimerCount::countdownSound)
        .Field("tickSound", &TimerCount::tickSound);
}

// The two VictoryScreen methods are bound by name as well as its fields, so a change to their
// signatures has to remain one that Method accepts.
void RegisterMatchEnd() {
    RegisterComponent<VictoryScreen>("VictoryScreen")
        .Field("scaleCurve", &VictoryScreen::scaleCurve)
        .Field("maintext", &VictoryScreen::maintext)
        .Field("tapToContinue", &VictoryScreen::tapToContinue)
        .Field("winTextColor", &VictoryScreen::winTextColor)
        .Field("loseTextColor", &VictoryScreen::loseTextColor)
        .Field("leaderboardManager", &VictoryScreen::leaderboardManager)
        .Field("durationToWait", &VictoryScreen::durationToWait)
        .Method("OnNextPressed", &VictoryScreen::OnNextPressed)
        .Method("ShowLeaderboard", &VictoryScreen::ShowLeaderboard);
    RegisterComponent<PodiumBase>("PodiumBase")
        .Field("characterAnimator", &PodiumBase::characterAnimator)
        .Field("animateOffset", &PodiumBase::animateOffset)
        .Field("scaleBase", &PodiumBase::scaleBase)
        .Field("moveBase", &PodiumBase::moveBase)
        .Field("baseMaxSize", &PodiumBase::baseMaxSize)
        .Field("scaleDuration", &PodiumBase::scaleDuration)
        .Field("scaleOffset", &PodiumBase::scaleOffset)
        .Field("scaleCurve", &PodiumBase::scaleCurve);
    // The strings are keys into scene data, thirPlaceRenderer included, so a changed spelling has
    // to be made in the data at the same time.
    RegisterComponent<PodiumComplex>("PodiumComplex")
        .Field("farCamera", &PodiumComplex::farCamera)
        .Field("first", &PodiumComplex::first)
        .Field("second", &PodiumComplex::second)
        .Field("third", &PodiumComplex::third)
        .Field("firstPlaceRenderer", &PodiumComplex::firstPlaceRenderer)
        .Field("secondPlaceRenderer", &PodiumComplex::secondPlaceRenderer)
        .Field("thirPlaceRenderer", &PodiumComplex::thirPlaceRenderer);
    RegisterComponent<PauseOverlay>("PauseOverlay").Field("panel", &PauseOverlay::panel);
}

}  // namespace

void RegisterMatchUiTypes() {
    RegisterBars();
    RegisterHudPanel();
    RegisterMatchEnd();
}
