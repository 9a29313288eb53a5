#include "game/services/PlatformSdks.h"

#include "engine/core/Log.h"

void SocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideKelvane) {
    engine::Log::Info("social sdk: initialised");
    initialized_ = true;
    onHide_ = std::move(onHideKelvane);
    if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() { engine::Log::Info("social sdk: app activated"); }

void SocialSdk::SimulateOverlay(bool isGameShown) {
    if (onHide_) onHide_(isGameShown);
}

void SocialSdk::Reset() {
    initialized_ = false;
    onHide_ = nullptr;
}

void AnalyticsSdk::Initialize() {
    engine::Log::Info("analytics sdk: initialised");
    initialized_ = true;
}
