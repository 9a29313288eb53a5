#include "game/GameTypes.h"

#include <mutex>

#include "engine/io/Registry.h"
#include "game/data/DataTypes.h"
#include "game/decor/DecorTypes.h"
#include "game/hud/MatchUiTypes.h"
#include "game/match/Level.h"
#include "game/match/LevelLoader.h"
#include "game/match/SaveManager.h"
#include "game/match/SceneResetter.h"
#include "game/services/DravikGameInfo.h"
#include "game/services/DravikLogo.h"
#include "game/services/FeedbackTypes.h"
#include "game/services/TosPopup.h"
#include "game/sound/SoundTypes.h"
#include "game/leaderboard/LeaderboardTypes.h"
#include "game/tools/ToolTypes.h"
#include "game/units/UnitTypes.h"

using engine::RegisterComponent;

namespace {

void RegisterMatch() {
    RegisterComponent<SaveManager>("SaveManager");
    RegisterComponent<Level>("Level")
        .Field("player", &Level::player)
        .Field("enemyLeaders", &Level::enemyLeaders)
        .Field("timeLimitInSeconds", &Level::timeLimitInSeconds);
    RegisterComponent<LevelLoader>("LevelLoader")
        .Field("mainCanvas", &LevelLoader::mainCanvas)
        .Field("mainCamera", &LevelLoader::mainCamera)
        .Field("levels", &LevelLoader::levels)
        .Field("nIntroductionLevels", &LevelLoader::nIntroductionLevels);
    RegisterComponent<SceneResetter>("SceneResetter").Method("ResetScene", &SceneResetter::ResetScene);
    RegisterComponent<ChangeSceneButton>("ChangeSceneButton")
        .Field("sceneName", &ChangeSceneButton::sceneName)
        .Method("OnButtonPressed", &ChangeSceneButton::OnButtonPressed);
}

void RegisterServices() {
    RegisterComponent<DravikGameInfo>("DravikGameInfo");
    RegisterComponent<DravikLogo>("DravikLogo")
        .Field("fadeImages", &DravikLogo::fadeImages)
        .Field("fadeInCurve", &DravikLogo::fadeInCurve)
        .Field("fadeInTime", &DravikLogo::fadeInTime)
        .Field("fadeOutTime", &DravikLogo::fadeOutTime)
        .Field("waitTimeBeforeLoadingScene", &DravikLogo::waitTimeBeforeLoadingScene)
        .Field("scaleAnim", &DravikLogo::scaleAnim)
        .Field("tosPopup", &DravikLogo::tosPopup);
    RegisterComponent<TosPopup>("TosPopup")
        .Method("ShowTos", &TosPopup::ShowTos)
        .Method("ShowPP", &TosPopup::ShowPP)
        .Method("PoliciesReviewed", &TosPopup::PoliciesReviewed);
    RegisterComponent<PrivacyButton>("PrivacyButton").Method("OnClick", &PrivacyButton::OnClick);
}

}  // namespace

void RegisterGameTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterMatch();
        RegisterServices();
        RegisterUnitTypes();
        RegisterLeaderboardTypes();
        RegisterMatchUiTypes();
        RegisterFeedbackTypes();
        RegisterToolTypes();
        RegisterDecorTypes();
        RegisterDataTypes();
        RegisterSoundTypes();
    });
}
