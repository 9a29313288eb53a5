/*
 * Logs the SDK calls and keeps per-engine state: an initialised flag for each SDK and the social
 * SDK's hide callback, which SimulateOverlay later invokes if one was given.
 */
#include "game/services/PlatformSdks.h"

#include "engine/core/Log.h"

void SocialSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideKelvane) {
    engine::Log::Info("social sdk: initialised");
    S().initialized = true;
    S().onHide = std::move(onHideKelvane);
    // Runs last, so the callback already sees IsInitialized() as true.
    if (onInitComplete) onInitComplete();
}

void SocialSdk::ActivateApp() { engine::Log::Info("social sdk: app activated"); }

void SocialSdk::SimulateOverlay(bool isGameShown) {
    if (auto& onHide = S().onHide) onHide(isGameShown);
}

void AnalyticsSdk::Initialize() {
    engine::Log::Info("analytics sdk: initialised");
    S().initialized = true;
}
