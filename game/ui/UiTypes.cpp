/*
 * Ties the names used in scene files to the C++ types: each component is registered under a
 * string, with member pointers for the fields and methods that a scene may name. RegisterUiTypes
 * is the one way in and runs the four private groups in turn. The strings are a contract with
 * saved scenes, so a C++ member can be renamed freely as long as its string stays the same.
 */
#include "game/ui/UiTypes.h"

#include "engine/io/Registry.h"
#include "game/leaderboard/FakeLeaderboardManager.h"
#include "game/ui/HoldButton.h"
#include "game/ui/LevelNumberText.h"
#include "game/ui/LevelProgressBar.h"
#include "game/ui/PauseOverlay.h"
#include "game/ui/PodiumComplex.h"
#include "game/ui/Popup.h"
#include "game/ui/ProgressAction.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/UiController.h"
#include "game/ui/VictoryScreen.h"

// Stands ahead of RegisterBars because a specialization must be declared before the first use that
// would instantiate the template, and the textDisplayOptions field registered there has this enum
// type. A new caption mode needs its pair in this list too.
template <>
struct engine::EnumNames<ProgressBar::TextDisplayOptions> {
    static const std::vector<std::pair<const char*, ProgressBar::TextDisplayOptions>>& list() {
        using O = ProgressBar::TextDisplayOptions;
        // Built on the first call and kept for the rest of the program, so the returned reference
        // stays valid.
        static const std::vector<std::pair<const char*, O>> names = {
            {"NoText", O::NoText}, {"MinOutOfMax", O::MinOutOfMax}, {"Percentage", O::Percentage}};
        return names;
    }
};

using engine::RegisterComponent;

namespace {

// The bar's running transition is left out, being run-time state that UpdateVisual and the routine
// manage themselves.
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
    // ResetProgressBar can be bound by name in a scene, and UiController also calls it directly
    // when a popup closes.
    RegisterComponent<LevelProgressBar>("LevelProgressBar")
        .Field("progressTextRef", &LevelProgressBar::progressTextRef)
        .Field("progressBarRef", &LevelProgressBar::progressBarRef)
        .Field("currentLevelTextRef", &LevelProgressBar::currentLevelTextRef)
        .Field("nextLevelTextRef", &LevelProgressBar::nextLevelTextRef)
        .Method("ResetProgressBar", &LevelProgressBar::ResetProgressBar);
    RegisterComponent<CounterFromSave>("CounterFromSave");
    RegisterComponent<LevelNumberText>("LevelNumberText").Field("prefix", &LevelNumberText::prefix);
}

// VictoryScreen's button and changeSceneNext are not registered: OnEnable looks up the one and
// clears the other, so a stored value would be overwritten.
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

// Popup's closePopupDelegate has no entry because it arrives with each ShowPopup call. Its two
// close methods are registered so that the overlay and other buttons can be bound to them in the
// scene.
void RegisterPopups() {
    RegisterComponent<Popup>("Popup")
        .Field("titleTextRef", &Popup::titleTextRef)
        .Field("actionTextRef", &Popup::actionTextRef)
        .Field("overlayRef", &Popup::overlayRef)
        .Field("panel", &Popup::panel)
        .Method("OnOverlayPressed", &Popup::OnOverlayPressed)
        .Method("ClosePopup", &Popup::ClosePopup);
    // Without fields or methods the entry still matters: it lets a scene object carry the marker
    // by name.
    RegisterComponent<LosePopup>("LosePopup");
    // Only the references are set from the scene. The level and popup handlers are reached through
    // delegates made in code and need no names here.
    RegisterComponent<UiController>("UiController")
        .Field("winPopup", &UiController::winPopup)
        .Field("losePopup", &UiController::losePopup)
        .Field("levelProgressBar", &UiController::levelProgressBar);
    // For these three test controls the press handlers are what a scene button binds to. The
    // progress counter has no entry, so it starts from its initial 0.
    RegisterComponent<ProgressAction>("ProgressAction").Method("OnProgressPressed", &ProgressAction::OnProgressPressed);
    RegisterComponent<ProgressWin>("ProgressWin").Method("OnWinPressed", &ProgressWin::OnWinPressed);
    RegisterComponent<ProgressLose>("ProgressLose").Method("OnLosePressed", &ProgressLose::OnLosePressed);
}

void RegisterButtons() {
    RegisterComponent<HoldButton>("HoldButton").Field("onPress", &HoldButton::onPress).Field("onRelease", &HoldButton::onRelease);
}

}  // namespace

// Each component name appears in just one group, so none is registered twice. A new type should be
// added to a single group to keep it that way.
void RegisterUiTypes() {
    RegisterBars();
    RegisterMatchEnd();
    RegisterPopups();
    RegisterButtons();
}
