/*
 * Ties the camera feedback, popup, ad and sandbox components to the names scene files use for
 * them. Each registration gives a component type its name, then chains the fields and methods that
 * can be reached by name, each as a string paired with a member pointer. Four helpers hold one
 * group each, and the single public function runs them in turn. The methods are only passed as
 * member pointers here, not called.
 */
#include "game/services/FeedbackTypes.h"

#include "engine/io/Registry.h"
#include "game/camera/PerformSlowdown.h"
#include "game/camera/RotateTowardsCamera.h"
#include "game/camera/StressInducer.h"
#include "game/camera/StressReceiver.h"
#include "game/services/AdsManager.h"
#include "game/ui/FeedbackSandboxPanel.h"
#include "game/ui/HoldButton.h"
#include "game/ui/Popup.h"
#include "game/ui/ProgressAction.h"
#include "game/ui/UiController.h"

using engine::RegisterComponent;

namespace {

void RegisterCameraFeedback() {
    // The string is the name that data uses, and the member pointer is what the compiler checks.
    // Renaming a member in C++ therefore breaks the build here, while changing only a string still
    // compiles and leaves scene files with the old name unmatched.
    RegisterComponent<StressReceiver>("StressReceiver")
        .Field("TraumaExponent", &StressReceiver::TraumaExponent)
        .Field("MaximumAngularShake", &StressReceiver::MaximumAngularShake)
        .Field("MaximumTranslationShake", &StressReceiver::MaximumTranslationShake);
    // Names repeat the members' exact spelling, so the case differs between types: maximumStress
    // here, MaximumAngularShake above.
    RegisterComponent<StressInducer>("StressInducer")
        .Field("maximumStress", &StressInducer::maximumStress)
        .Field("range", &StressInducer::range)
        .Method("Induce", &StressInducer::Induce);
    RegisterComponent<PerformSlowdown>("PerformSlowdown")
        .Field("vignetteImage", &PerformSlowdown::vignetteImage)
        .Field("slowdownLen", &PerformSlowdown::slowdownLen)
        .Method("ActivateSlowdown", &PerformSlowdown::ActivateSlowdown)
        .Method("CancelSlowdown", &PerformSlowdown::CancelSlowdown);
    RegisterComponent<RotateTowardsCamera>("RotateTowardsCamera").Field("camera", &RotateTowardsCamera::camera);
}

void RegisterPopups() {
    RegisterComponent<Popup>("Popup")
        .Field("titleTextRef", &Popup::titleTextRef)
        .Field("actionTextRef", &Popup::actionTextRef)
        .Field("overlayRef", &Popup::overlayRef)
        .Field("panel", &Popup::panel)
        .Method("OnOverlayPressed", &Popup::OnOverlayPressed)
        .Method("ClosePopup", &Popup::ClosePopup);
    // Registered by name alone, with no field or method listed.
    RegisterComponent<LosePopup>("LosePopup");
    RegisterComponent<UiController>("UiController")
        .Field("winPopup", &UiController::winPopup)
        .Field("losePopup", &UiController::losePopup)
        .Field("levelProgressBar", &UiController::levelProgressBar);
    // Each of these three types lists its own handler under its own name, so a button has to name
    // the pair that belongs together, such as ProgressWin with OnWinPressed.
    RegisterComponent<ProgressAction>("ProgressAction").Method("OnProgressPressed", &ProgressAction::OnProgressPressed);
    RegisterComponent<ProgressWin>("ProgressWin").Method("OnWinPressed", &ProgressWin::OnWinPressed);
    RegisterComponent<ProgressLose>("ProgressLose").Method("OnLosePressed", &ProgressLose::OnLosePressed);
}

void RegisterServices() {
    RegisterComponent<AdsManager>("AdsManager")
        .Method("ShowBanner", &AdsManager::ShowBanner)
        .Method("HideBanner", &AdsManager::HideBanner);
}

void RegisterSandbox() {
    // onPress and onRelease are registered as fields, so they are data held by the button, unlike
    // the handlers above, which are methods.
    RegisterComponent<HoldButton>("HoldButton").Field("onPress", &HoldButton::onPress).Field("onRelease", &HoldButton::onRelease);
    RegisterComponent<FeedbackSandboxPanel>("FeedbackSandboxPanel")
        .Field("statusText", &FeedbackSandboxPanel::statusText)
        .Field("adStateText", &FeedbackSandboxPanel::adStateText)
        .Field("callbackText", &FeedbackSandboxPanel::callbackText)
        .Field("hapticsText", &FeedbackSandboxPanel::hapticsText)
        .Field("receiver", &FeedbackSandboxPanel::receiver)
        .Field("turntable", &FeedbackSandboxPanel::turntable)
        .Field("turnSpeed", &FeedbackSandboxPanel::turnSpeed)
        .Method("ToggleBanner", &FeedbackSandboxPanel::ToggleBanner)
        .Method("ShowInterstitial", &FeedbackSandboxPanel::ShowInterstitial)
        .Method("ShowRewarded", &FeedbackSandboxPanel::ShowRewarded)
        .Method("HapticImpact", &FeedbackSandboxPanel::HapticImpact);
}

}  // namespace

// Call this before loading a scene that names these types. The helpers pass nothing to each other,
// so their order carries no dependency.
void RegisterFeedbackTypes() {
    RegisterCameraFeedback();
    RegisterPopups();
    RegisterServices();
    RegisterSandbox();
}
