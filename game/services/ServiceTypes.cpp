/*
 * Registers the start-up, consent, privacy, ad and sandbox panel components under the names scene
 * files use. One function does it all as a flat list, with each chain pairing a string with a
 * member of the type named at its head.
 */
#include "game/services/ServiceTypes.h"

#include "engine/io/Registry.h"
#include "game/services/AdsManager.h"
#include "game/services/DravikGameInfo.h"
#include "game/services/DravikLogo.h"
#include "game/services/FeedbackSandboxPanel.h"
#include "game/services/TosPopup.h"

using engine::RegisterComponent;

// Call this before loading a scene that uses these names.
void RegisterServiceTypes() {
    RegisterComponent<DravikGameInfo>("DravikGameInfo");
    // The fade images, curve, timings and consent panel are all exposed as fields, so the logo's
    // sequence can be tuned in the scene without touching code.
    RegisterComponent<DravikLogo>("DravikLogo")
        .Field("fadeImages", &DravikLogo::fadeImages)
        .Field("fadeInCurve", &DravikLogo::fadeInCurve)
        .Field("fadeInTime", &DravikLogo::fadeInTime)
        .Field("fadeOutTime", &DravikLogo::fadeOutTime)
        .Field("waitTimeBeforeLoadingScene", &DravikLogo::waitTimeBeforeLoadingScene)
        .Field("scaleAnim", &DravikLogo::scaleAnim)
        .Field("tosPopup", &DravikLogo::tosPopup);
    // These methods take no arguments, so a button can be bound to them by name alone.
    RegisterComponent<TosPopup>("TosPopup")
        .Method("ShowTos", &TosPopup::ShowTos)
        .Method("ShowPP", &TosPopup::ShowPP)
        .Method("PoliciesReviewed", &TosPopup::PoliciesReviewed);
    RegisterComponent<PrivacyButton>("PrivacyButton").Method("OnClick", &PrivacyButton::OnClick);
    RegisterComponent<AdsManager>("AdsManager")
        .Method("ShowBanner", &AdsManager::ShowBanner)
        .Method("HideBanner", &AdsManager::HideBanner);
    // The texts, receiver and turntable are fields for the scene to fill in, while the four
    // methods are the panel's actions.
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
