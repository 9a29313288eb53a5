/*
 * Runs the start-up steps once for the first instance, which survives scene loads: save manager,
 * start counter, social SDK, then analytics.
 */
#include "game/services/DravikGameInfo.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/match/SaveManager.h"
#include "game/services/PlatformSdks.h"

void DravikGameInfo::Start() {
    if (!s_instance()) {
        s_instance() = this;
    } else if (s_instance().get() != this) {
        // A duplicate leaves before the counter and the SDK calls, so reloading its scene does not
        // count as another start.
        engine::DestroyImmediate(&sceneObject());
        return;
    }
    engine::DontDestroyOnLoad(sceneObject());
    SaveManager::SpawnInstance();
    if (SaveManager* save = SaveManager::instance()) SaturatingIncrement(save->saveObject.testCounter);
    InitSocialSdk();
    InitAnalytics();
}

void DravikGameInfo::InitSocialSdk() {
    if (SocialSdk::IsInitialized()) {
        SocialSdk::ActivateApp();
        return;
    }
    SocialSdk::Init([this] { InitCallback(); }, [this](bool shown) { OnHideKelvane(shown); });
}

void DravikGameInfo::InitCallback() {
    // The callback carries no result, so success is read back from the SDK.
    if (SocialSdk::IsInitialized())
        SocialSdk::ActivateApp();
    else
        engine::Log::Info("Failed to Initialize the social SDK");
}

// A time scale of 0 halts scaled game time while the game is hidden.
void DravikGameInfo::OnHideKelvane(bool isGameShown) { engine::Time::timeScale = isGameShown ? 1.0f : 0.0f; }

void DravikGameInfo::InitAnalytics() { AnalyticsSdk::Initialize(); }
