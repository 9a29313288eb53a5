/*
 * Runs the consent panel and the privacy button. Both open pages whose addresses come from the
 * game settings, through one helper that logs a warning instead when the address is empty.
 */
#include "game/services/TosPopup.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Application.h"
#include "engine/io/Prefs.h"
#include "game/services/DravikLogo.h"
#include "game/services/GameSettings.h"

namespace {
void Open(const std::string& url, const char* what) {
    if (url.empty()) {
        engine::Log::Warning(std::string("no address is set for the ") + what);
        return;
    }
    engine::Application::OpenURL(url);
}
}  // namespace

void TosPopup::Awake() {
    if (!DravikLogo::requireTos()) sceneObject().SetActive(false);
}

void TosPopup::ShowTos() { Open(GameSettings::Get().termsOfUseUrl, "terms of use"); }

void TosPopup::ShowPP() { Open(GameSettings::Get().privacyPolicyUrl, "privacy policy"); }

void TosPopup::PoliciesReviewed() {
    // Only this confirm step stores the acceptance; opening either page leaves the "tos" setting
    // as it was.
    engine::Prefs::SetInt("tos", 1);
    sceneObject().SetActive(false);
}

void PrivacyButton::OnClick() { Open(GameSettings::Get().secondPrivacyPolicyUrl, "second privacy policy"); }
